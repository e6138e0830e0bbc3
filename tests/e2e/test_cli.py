"""The command line as a user meets it: help, version, routing and rejected lines."""
import os

import pytest

ROOT_ABOUT = "Official CLI client for Brivolt - Enterprise Code Generator"

# Every command path with its about line, as the help shows it.
ABOUT = {
    "auth": "Authentication commands",
    "auth login": "Login to Brivolt",
    "auth whoami": "Show current user info",
    "auth logout": "Logout from Brivolt",
    "project": "Project management",
    "project list": "List all projects",
    "project show": "Show project details",
    "project create": "Create a new project",
    "project delete": "Delete project (permanently!)",
    "database": "Database/schema management",
    "database list": "List databases/schemas",
    "database create": "Create empty schema",
    "database import": "Import SQL file",
    "database structure": "Show schema structure",
    "database versions": "List all versions of a schema",
    "database delete": "Delete schema (permanently!)",
    "database delete-version": "Delete schema version (permanently!)",
    "template": "Template management",
    "template list": "List all templates",
    "template show": "Show template details",
    "template link": "Link template to project",
    "template unlink": "Unlink template from project",
    "generate": "Code generation",
    "config": "Configuration management",
    "config show": "Show all configuration",
    "config url": "Show API URL only",
    "config path": "Show config file path",
    "config set-url": "Set API URL",
    "config reset": "Reset config to defaults",
    "ftp-test": "Test FTP/SSH connection for a project",
}

HINT = "\n\nFor more information, try '--help'.\n"


def files_under(home):
    return [os.path.join(d, f) for d, _, names in os.walk(home) for f in names]


@pytest.mark.parametrize("path", sorted(ABOUT))
def test_help_and_version_on_every_command(cli, path):
    words = path.split()
    long_help = cli.run(*words, "--help")
    assert long_help.status == 0 and long_help.err == ""
    assert long_help.out.startswith(ABOUT[path] + "\n\nUsage: brivolt " + path + " ")
    assert "  -h, --help" in long_help.out and "      --api-url <API_URL>" in long_help.out
    assert cli.run(*words, "-h").out == long_help.out
    assert cli.run("help", *words).out == long_help.out
    version = cli.run(*words, "--version")
    assert (version.status, version.out, version.err) == (0, "brivolt-" + "-".join(words) + " 1.0.0\n", "")
    assert cli.run(*words, "-V").out == version.out


def test_root_help_version_and_help_subcommand(cli):
    r = cli.run("--help")
    assert r.status == 0 and r.err == ""
    assert r.out.startswith(ROOT_ABOUT + "\n\nUsage: brivolt [OPTIONS] <COMMAND>\n\nCommands:\n")
    assert "  ftp-test  Test FTP/SSH connection for a project\n" in r.out
    assert "  help      Print this message or the help of the given subcommand(s)\n" in r.out
    assert cli.run("help").out == r.out
    assert (cli.run("-V").status, cli.run("-V").out) == (0, "brivolt 1.0.0\n")
    assert cli.run("--version").out == "brivolt 1.0.0\n"


@pytest.mark.parametrize("words,about", [([], ROOT_ABOUT), (["project"], "Project management"),
                                         (["-v", "config"], "Configuration management")])
def test_missing_command_shows_help_on_stderr(cli, words, about):
    r = cli.run(*words)
    assert r.status == 2 and r.out == ""
    assert r.err.startswith(about + "\n\nUsage: brivolt ")
    assert r.err.endswith("  -V, --version            Print version\n")


def test_help_database_goes_to_stdout(cli):
    r = cli.run("help", "database")
    assert (r.status, r.err) == (0, "")
    assert r.out.startswith("Database/schema management\n\nUsage: brivolt database [OPTIONS] <COMMAND>\n")
    assert "  delete-version  Delete schema version (permanently!)\n" in r.out
    assert cli.run("database", "help").out == r.out


def test_help_of_a_subcommand_lists_its_arguments_and_default(cli):
    r = cli.run("generate", "--help")
    assert "Usage: brivolt generate [OPTIONS] --project-id <PROJECT_ID> --template-id <TEMPLATE_ID>\n" in r.out
    assert "  -o, --output <OUTPUT>            Output directory [default: .]\n" in r.out
    r = cli.run("config", "set-url", "--help")
    assert "Arguments:\n  <URL>  The new API URL (e.g., http://" in r.out


@pytest.mark.parametrize("words,message", [
    (["database", "delete-version", "-s", "1", "--version-id", "2", "--version-no", "3"],
     "the argument '--version-id <VERSION_ID>' cannot be used with '--version-no <VERSION_NO>'"),
    (["project", "create", "--name", "a", "--name", "b"],
     "the argument '--name <NAME>' cannot be used multiple times"),
    (["database", "list", "--project-id=-1"],
     "invalid value '-1' for '--project-id <PROJECT_ID>': invalid digit found in string"),
    (["database", "list", "--project-id", "-1"], "unexpected argument '-1' found"),
    (["database", "import", "-s", "1", "-f", "x", "--schema-version", "4294967296"],
     "invalid value '4294967296' for '--schema-version <SCHEMA_VERSION>': 4294967296 is not in 0..=4294967295"),
    (["ftp-test", "-p", "18446744073709551616"],
     "invalid value '18446744073709551616' for '--project-id <PROJECT_ID>': number too large to fit in target type"),
    (["project", "create", "--description"],
     "a value is required for '--description <DESCRIPTION>' but none was supplied"),
    (["template", "list", "extra"], "unexpected argument 'extra' found"),
])
def test_rejected_lines_exit_2_with_the_reason(cli, words, message):
    r = cli.run(*words)
    assert (r.status, r.out) == (2, "")
    assert r.err.startswith("error: " + message + "\n\nUsage: brivolt ")
    assert r.err.endswith(HINT)


def test_missing_required_and_missing_subcommand_texts(cli):
    r = cli.run("database", "list")
    assert r.status == 2
    assert r.err == ("error: the following required arguments were not provided:\n  --project-id <PROJECT_ID>\n\n"
                     "Usage: brivolt database list [OPTIONS] --project-id <PROJECT_ID>" + HINT)
    r = cli.run("project", "-v")
    assert r.status == 2
    assert r.err == ("error: 'brivolt project' requires a subcommand but one was not provided\n"
                     "  [subcommands: list, show, create, delete, help]\n\n"
                     "Usage: brivolt project [OPTIONS] <COMMAND>" + HINT)


@pytest.mark.parametrize("words,tip", [
    (["projct", "list"], "a similar subcommand exists: 'project'"),
    (["project", "lst"], "a similar subcommand exists: 'list'"),
    (["generate", "--templte-id", "1"], "a similar argument exists: '--template-id'"),
])
def test_typos_get_a_suggestion(cli, words, tip):
    r = cli.run(*words)
    assert r.status == 2
    assert "\n\n  tip: " + tip + "\n\nUsage: " in r.err


def test_non_utf8_text_value_is_a_command_line_error(cli):
    r = cli.run(argv=[cli.bin.encode(), b"project", b"create", b"--name", b"caf\xe9"])
    assert r.status == 2
    assert r.err.startswith("error: invalid UTF-8 was detected in one or more arguments\n")


def test_global_options_are_accepted_before_and_after_the_command(cli):
    for words in (["--api-url", "http://127.0.0.1:9/x", "config", "url"],
                  ["config", "--api-url", "http://127.0.0.1:9/x", "url"],
                  ["config", "url", "-v", "--api-url=http://127.0.0.1:9/x"]):
        r = cli.run(*words)
        assert r.status == 0, r
        assert "http://127.0.0.1:9/x" in r.out


@pytest.mark.parametrize("words", [["--help"], ["--version"], ["project", "list", "-h"], ["help", "config"],
                                   [], ["project"], ["config", "set-url"], ["nope"],
                                   ["config", "url", "--api-url"]])
def test_help_version_and_rejected_lines_create_no_configuration(cli, words):
    cli.run(*words)
    assert files_under(cli.home) == []


def test_an_accepted_line_does_create_the_configuration(cli):
    # The counterpart of the test above: the check does see a file when one is made.
    assert cli.run("config", "url").status == 0
    assert files_under(cli.home) == [cli.config_file]
