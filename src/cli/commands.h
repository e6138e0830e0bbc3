/*
 * Holds a parsed command line as plain values: an outer variant picks the command, the chosen
 * wrapper holds a second variant for the subcommand, and the innermost struct carries the
 * arguments. Two commands have no second level and carry their arguments directly. The root type
 * also declares the function that builds the grammar, so accepted words and stored fields have to
 * change together. Equality runs down the same nesting.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace cli {
// A forward declaration is enough to declare functions that take and return this type by value;
// code that defines or calls them needs the full definition.
struct Command;
}

// The parsed command line: one value per command and subcommand, with its arguments.
// Equality compares every field (tests and callers that check what was parsed).

struct AuthCommands {
  // An absent argument is nullopt, which is distinct from empty text: Login{nullopt, nullopt} and
  // Login{"", nullopt} compare unequal.
  struct Login {
    std::optional<std::string> email;
    std::optional<std::string> password;
    bool operator==(const Login& o) const { return email == o.email && password == o.password; }
  };
  struct Whoami {
    // There is nothing to compare here: variant equality checks the alternative's index first and
    // gets this far only when both sides are Whoami.
    bool operator==(const Whoami&) const { return true; }
  };
  struct Logout {
    bool operator==(const Logout&) const { return true; }
  };
  using Value = std::variant<Login, Whoami, Logout>;
};

struct ProjectCommands {
  struct List {
    bool operator==(const List&) const { return true; }
  };
  struct Show {
    // The default 0 cannot be told from an id given as 0, so whoever fills this struct has to make
    // sure the id was present.
    std::uint64_t id = 0;
    bool operator==(const Show& o) const { return id == o.id; }
  };
  struct Create {
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const Create& o) const {
      return name == o.name && description == o.description;
    }
  };
  struct Delete {
    std::uint64_t id = 0;
    bool operator==(const Delete& o) const { return id == o.id; }
  };
  using Value = std::variant<List, Show, Create, Delete>;
};

struct DatabaseCommands {
  struct List {
    std::uint64_t project_id = 0;
    bool operator==(const List& o) const { return project_id == o.project_id; }
  };
  struct Create {
    std::uint64_t project_id = 0;
    std::optional<std::string> name;
    std::optional<std::string> description;
    bool operator==(const Create& o) const {
      return project_id == o.project_id && name == o.name && description == o.description;
    }
  };
  struct Import {
    std::uint64_t schema_id = 0;
    std::string file;
    std::optional<std::uint32_t> schema_version;
    bool operator==(const Import& o) const {
      return schema_id == o.schema_id && file == o.file && schema_version == o.schema_version;
    }
  };
  struct Structure {
    std::uint64_t id = 0;
    bool operator==(const Structure& o) const { return id == o.id; }
  };
  struct Versions {
    std::uint64_t schema_id = 0;
    bool operator==(const Versions& o) const { return schema_id == o.schema_id; }
  };
  struct Delete {
    std::uint64_t id = 0;
    bool operator==(const Delete& o) const { return id == o.id; }
  };
  // The two optionals are independent, so this type can hold neither, one or both. They stay
  // distinct in comparisons: a version_id of 3 with no version_no is not equal to a version_no of
  // 3 with no version_id.
  struct DeleteVersion {
    std::uint64_t schema_id = 0;
    std::optional<std::uint64_t> version_id;
    std::optional<std::uint32_t> version_no;
    bool operator==(const DeleteVersion& o) const {
      return schema_id == o.schema_id && version_id == o.version_id && version_no == o.version_no;
    }
  };
  using Value = std::variant<List, Create, Import, Structure, Versions, Delete, DeleteVersion>;
};

struct TemplateCommands {
  struct List {
    bool operator==(const List&) const { return true; }
  };
  struct Show {
    std::uint64_t id = 0;
    bool operator==(const Show& o) const { return id == o.id; }
  };
  // Both ids have the same type, so a swap compiles silently. The template comes first here and in
  // Unlink, but second in Commands::Generate: Link{3, 8} is template 3 and project 8, while
  // Generate{3, 8} is project 3 and template 8.
  struct Link {
    std::uint64_t template_id = 0;
    std::uint64_t project_id = 0;
    bool operator==(const Link& o) const {
      return template_id == o.template_id && project_id == o.project_id;
    }
  };
  struct Unlink {
    std::uint64_t template_id = 0;
    std::uint64_t project_id = 0;
    bool operator==(const Unlink& o) const {
      return template_id == o.template_id && project_id == o.project_id;
    }
  };
  using Value = std::variant<List, Show, Link, Unlink>;
};

struct ConfigCommands {
  struct Show {
    bool operator==(const Show&) const { return true; }
  };
  struct Url {
    bool operator==(const Url&) const { return true; }
  };
  struct Path {
    bool operator==(const Path&) const { return true; }
  };
  struct SetUrl {
    std::string url;
    bool operator==(const SetUrl& o) const { return url == o.url; }
  };
  struct Reset {
    bool operator==(const Reset&) const { return true; }
  };
  using Value = std::variant<Show, Url, Path, SetUrl, Reset>;
};

struct Commands {
  struct Auth {
    AuthCommands::Value command;
    bool operator==(const Auth& o) const { return command == o.command; }
  };
  struct Project {
    ProjectCommands::Value command;
    bool operator==(const Project& o) const { return command == o.command; }
  };
  struct Database {
    DatabaseCommands::Value command;
    bool operator==(const Database& o) const { return command == o.command; }
  };
  struct Template {
    TemplateCommands::Value command;
    bool operator==(const Template& o) const { return command == o.command; }
  };
  struct Generate {
    std::uint64_t project_id = 0;
    std::uint64_t template_id = 0;
    // An output left unset stays ".", so it compares equal to one given explicitly as "." and is
    // not empty.
    std::string output = ".";
    bool upload = false;
    bool operator==(const Generate& o) const {
      return project_id == o.project_id && template_id == o.template_id && output == o.output &&
             upload == o.upload;
    }
  };
  struct Config {
    ConfigCommands::Value command;
    bool operator==(const Config& o) const { return command == o.command; }
  };
  struct FtpTest {
    std::uint64_t project_id = 0;
    bool operator==(const FtpTest& o) const { return project_id == o.project_id; }
  };
  using Value = std::variant<Auth, Project, Database, Template, Generate, Config, FtpTest>;

  // Adds the seven commands, with their subcommands and arguments, to the root command.
  static cli::Command build_subcommands(cli::Command root);
};

struct Cli {
  // A default-constructed Cli holds the first alternative at both levels, Auth with an empty
  // Login, so it cannot serve as a sign that no command was given.
  Commands::Value command;
  std::optional<std::string> api_url;
  bool verbose = false;

  bool operator==(const Cli& o) const {
    return command == o.command && api_url == o.api_url && verbose == o.verbose;
  }

  // The complete grammar; pure, so every call gives the same value.
  static cli::Command build_command();
};
