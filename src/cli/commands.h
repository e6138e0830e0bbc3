#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace cli {
struct Command;
}

// The parsed command line: one value per command and subcommand, with its arguments.

struct AuthCommands {
  struct Login {
    std::optional<std::string> email;
    std::optional<std::string> password;
  };
  struct Whoami {};
  struct Logout {};
  using Value = std::variant<Login, Whoami, Logout>;
};

struct ProjectCommands {
  struct List {};
  struct Show {
    std::uint64_t id = 0;
  };
  struct Create {
    std::optional<std::string> name;
    std::optional<std::string> description;
  };
  struct Delete {
    std::uint64_t id = 0;
  };
  using Value = std::variant<List, Show, Create, Delete>;
};

struct DatabaseCommands {
  struct List {
    std::uint64_t project_id = 0;
  };
  struct Create {
    std::uint64_t project_id = 0;
    std::optional<std::string> name;
    std::optional<std::string> description;
  };
  struct Import {
    std::uint64_t schema_id = 0;
    std::string file;
    std::optional<std::uint32_t> schema_version;
  };
  struct Structure {
    std::uint64_t id = 0;
  };
  struct Versions {
    std::uint64_t schema_id = 0;
  };
  struct Delete {
    std::uint64_t id = 0;
  };
  struct DeleteVersion {
    std::uint64_t schema_id = 0;
    std::optional<std::uint64_t> version_id;
    std::optional<std::uint32_t> version_no;
  };
  using Value = std::variant<List, Create, Import, Structure, Versions, Delete, DeleteVersion>;
};

struct TemplateCommands {
  struct List {};
  struct Show {
    std::uint64_t id = 0;
  };
  struct Link {
    std::uint64_t template_id = 0;
    std::uint64_t project_id = 0;
  };
  struct Unlink {
    std::uint64_t template_id = 0;
    std::uint64_t project_id = 0;
  };
  using Value = std::variant<List, Show, Link, Unlink>;
};

struct ConfigCommands {
  struct Show {};
  struct Url {};
  struct Path {};
  struct SetUrl {
    std::string url;
  };
  struct Reset {};
  using Value = std::variant<Show, Url, Path, SetUrl, Reset>;
};

struct Commands {
  struct Auth {
    AuthCommands::Value command;
  };
  struct Project {
    ProjectCommands::Value command;
  };
  struct Database {
    DatabaseCommands::Value command;
  };
  struct Template {
    TemplateCommands::Value command;
  };
  struct Generate {
    std::uint64_t project_id = 0;
    std::uint64_t template_id = 0;
    std::string output = ".";
    bool upload = false;
  };
  struct Config {
    ConfigCommands::Value command;
  };
  struct FtpTest {
    std::uint64_t project_id = 0;
  };
  using Value = std::variant<Auth, Project, Database, Template, Generate, Config, FtpTest>;

  // Adds the seven commands, with their subcommands and arguments, to the root command.
  static cli::Command build_subcommands(cli::Command root);
};

struct Cli {
  Commands::Value command;
  std::optional<std::string> api_url;
  bool verbose = false;

  // Parses the process arguments. Help, version and every command-line error end the
  // process here (status 0 for help and version, 2 otherwise).
  static Cli parse(int argc, char** argv);

  // The complete grammar; pure, so every call gives the same value.
  static cli::Command build_command();
};
