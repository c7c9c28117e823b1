// The three programs' command lines, run as programs: a bad argument ends with one line on
// standard error and exit status 2; lanehold-save takes its options on either side of its
// command and JSON from standard input; the bash completion each program writes completes
// from the table it parses with.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Makes one shell word of any text. Inside single quotes only the quote itself is special, so it
// closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// A file that can't be opened reads as empty text.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    // The name of a parameterised test contains a slash and an index, such as
    // WithOneLineAndExitStatusTwo/3, so the path can be two levels deep. That is why
    // create_directories is used, and why cases don't share a folder.
    dir_ = fs::path(testing::TempDir()) /
           ("command_line_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what a run that was stopped before TearDown left behind.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `program args` in the test's folder with `input` on standard input.
  Outcome Run(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = "") const {
    // The stream is a temporary that closes at the end of the statement, so the input is on disk
    // before the program starts.
    std::ofstream(dir_ / "in") << input;
    // The shell changes folder first, so a program given by a relative path would be looked up
    // from the test's folder. File arguments such as GS.jto are found there too.
    std::string command = "cd " + Quote(dir_.string()) + " && " + Quote(program);
    for (const std::string& arg : args) command += " " + Quote(arg);
    // Left unquoted so that the shell sees redirections. The names in, out and err are taken in
    // the test's folder, and each Run overwrites them.
    command += " <in >out 2>err";
    const int status = std::system(command.c_str());
    Outcome outcome;
    // system returns a wait status, not an exit code, so it has to be unpacked. -1 stands for a
    // shell that didn't exit normally, and can't be mistaken for a real exit code.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadAll(dir_ / "out");
    outcome.err = ReadAll(dir_ / "err");
    return outcome;
  }

  fs::path dir_;
};

// The program's name serves twice: it picks the binary and is the prefix expected in the message.
// The expected text is put into a regular expression, so characters such as ( or + would need
// escaping.
struct BadArguments {
  const char* program;
  std::vector<std::string> args;
  // What the one line says after "PROGRAM: ".
  const char* says;
};

// GoogleTest prints a parameter with this operator when a case fails; without it the output would
// be a dump of raw bytes.
std::ostream& operator<<(std::ostream& out, const BadArguments& c) {
  out << c.program;
  for (const std::string& arg : c.args) out << " " << arg;
  return out;
}

class CommandLineRefuses : public CommandLine, public testing::WithParamInterface<BadArguments> {};

const std::string kGame = LANEHOLD_GAME_BINARY;
const std::string kSave = LANEHOLD_SAVE_BINARY;
const std::string kServer = LANEHOLD_SERVER_BINARY;

// A name that matches neither of the first two runs the server, so a misspelt name in a table
// tests the wrong program.
std::string Binary(const std::string& name) {
  if (name == "lanehold") return kGame;
  if (name == "lanehold-save") return kSave;
  return kServer;
}

TEST_P(CommandLineRefuses, WithOneLineAndExitStatusTwo) {
  const BadArguments& c = GetParam();
  const Outcome outcome = Run(Binary(c.program), c.args);
  EXPECT_EQ(outcome.exitCode, 2) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  ASSERT_FALSE(outcome.err.empty());
  // The first line break is also the last character, so the output is exactly one line.
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  // The dot doesn't match a line break, so the expected words must follow the program's name on
  // the same line.
  EXPECT_TRUE(
      std::regex_search(outcome.err, std::regex("^" + std::string(c.program) + ": .*" + c.says)))
      << outcome.err;
}

// The test folder starts empty, so GS.jto and GD.jto don't exist and the message must be about the
// arguments, not about a file that can't be read. Some values are well formed but out of range:
// 0x960 has no width, and port 70000 is above 65535.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, CommandLineRefuses,
    testing::Values(
        // Unknown options, missing values, bad numbers, values outside their set or range.
        BadArguments{"lanehold", {"--no-such-option"}, "--no-such-option"},
        BadArguments{"lanehold", {"--headless", "--seed"}, "--seed"},
        BadArguments{"lanehold", {"--headless", "--seed", "twelve"}, "--seed"},
        BadArguments{"lanehold", {"--headless", "--minutes", "-1"}, "--minutes"},
        BadArguments{"lanehold", {"--speed", "1x"}, "--speed"},
        BadArguments{"lanehold", {"--page", "garden"}, "--page"},
        BadArguments{"lanehold", {"--screen", "wide"}, "--screen wants WIDTHxHEIGHT"},
        BadArguments{"lanehold", {"--size", "0x960"}, "--size wants WIDTHxHEIGHT"},
        BadArguments{"lanehold-save", {}, "subcommand"},
        BadArguments{"lanehold-save", {"decode"}, "FILE is required"},
        BadArguments{"lanehold-save", {"--no-such-option", "verify", "GS.jto"}, "--no-such-option"},
        BadArguments{"lanehold-save", {"verify", "GS.jto", "--record"}, "--record"},
        BadArguments{"lanehold-save", {"verify", "GS.jto", "--record", "gx"}, "--record"},
        BadArguments{"lanehold-save", {"decode", "GD.jto", "--key", "short"}, "--key must be 32"},
        BadArguments{"lanehold-save", {"unpack", "GD.jto"}, "A subcommand is required"},
        BadArguments{"lanehold-server", {"--listen", "8787"}, "--listen: must be HOST:PORT"},
        BadArguments{"lanehold-server", {"--listen", "127.0.0.1:70000"}, "--listen: the port"},
        BadArguments{"lanehold-server", {"--settings", "no-such.json"}, "--settings"},
        BadArguments{"lanehold-server", {"--db"}, "--db"},
        BadArguments{"lanehold-server", {"title", "set", "KEY"}, "VALUE is required"},
        BadArguments{
            "lanehold-server", {"title", "import-config", "in", "--version", "x"}, "--version"},
        BadArguments{"lanehold-server", {"restart"}, "restart"}));

TEST_F(CommandLine, EveryProgramPrintsItsVersion) {
  for (const std::string name : {"lanehold", "lanehold-save", "lanehold-server"}) {
    const Outcome outcome = Run(Binary(name), {"--version"});
    EXPECT_EQ(outcome.exitCode, 0) << name;
    // regex_match covers the whole output, so any extra text before or after the version fails.
    EXPECT_TRUE(std::regex_match(outcome.out, std::regex(name + " [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << outcome.out;
  }
}

// A key of its own: a file written with it decodes only when the key is given, so each order
// of the arguments shows that the options were read.
TEST_F(CommandLine, SaveToolTakesItsOptionsOnEitherSideOfTheCommand) {
  // 32 characters for the key and 16 for the IV, the sizes AES-256-CBC needs.
  const std::string key = "K1k2K3k4K5k6K7k8K9k0KaKbKcKdKeKf";
  const std::string iv = "I1i2I3i4I5i6I7i8";
  const std::string json = "{\"IsOnMusic\": false, \"IdLanguage\": 0}";
  // Options before the command, after its arguments, and split with one of them between the two
  // file arguments.
  const std::vector<std::vector<std::string>> encodes = {
      {"--key", key, "--iv", iv, "encode", "-", "GS.jto"},
      {"encode", "-", "GS.jto", "--key", key, "--iv", iv},
      {"--key", key, "encode", "-", "--iv", iv, "GS.jto"},
  };
  for (const auto& args : encodes) {
    SCOPED_TRACE(testing::PrintToString(args));
    // Otherwise the file from the previous order could let the decode below pass although this
    // encode wrote nothing.
    fs::remove(dir_ / "GS.jto");
    const Outcome encoded = Run(kSave, args, json);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    // Decoding keeps one order of arguments, so a failure here points to the encode being tested.
    const Outcome decoded = Run(kSave, {"decode", "GS.jto", "--key", key, "--iv", iv});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_NE(decoded.out.find("\"IsOnMusic\": false"), std::string::npos) << decoded.out;
    const Outcome verified = Run(kSave, {"--iv", iv, "verify", "GS.jto", "--key", key});
    EXPECT_EQ(verified.exitCode, 0) << verified.err;
    // Had encode ignored --key and --iv and used its defaults, this call would succeed.
    EXPECT_NE(Run(kSave, {"verify", "GS.jto"}).exitCode, 0) << "the default key opened it";
  }
}

TEST_F(CommandLine, SaveToolEncodeReadsAFileOrStandardInput) {
  std::ofstream(dir_ / "gs.json") << "{\"IsOnMusic\": true}";
  // No key is given here or in the decode, so both sides rely on the same default.
  EXPECT_EQ(Run(kSave, {"encode", "gs.json", "GS.jto"}).exitCode, 0);
  EXPECT_NE(Run(kSave, {"decode", "GS.jto"}).out.find("\"IsOnMusic\": true"), std::string::npos);

  // The value changes from true to false, which shows that the second encode replaced the first
  // file.
  EXPECT_EQ(Run(kSave, {"encode", "-", "GS.jto"}, "{\"IsOnMusic\": false}").exitCode, 0);
  EXPECT_NE(Run(kSave, {"decode", "GS.jto"}).out.find("\"IsOnMusic\": false"), std::string::npos);

  // Broken JSON on standard input is named as such, and the stored file stays as it was.
  const Outcome broken = Run(kSave, {"encode", "-", "GS.jto"}, "{\"IsOnMusic\":");
  // 1 is for work that failed on its data, as opposed to 2 for bad arguments.
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.err.rfind("standard input: ", 0), 0u) << broken.err;
  EXPECT_NE(Run(kSave, {"decode", "GS.jto"}).out.find("\"IsOnMusic\": false"), std::string::npos);
}

struct CompletionCase {
  const char* program;
  std::vector<std::string> words;  // after the program's name; the last is being completed
  const char* offered;             // COMPREPLY joined by spaces
};

// The quotes keep an empty last word visible in the output of a failed case.
std::ostream& operator<<(std::ostream& out, const CompletionCase& c) {
  out << c.program;
  for (const std::string& word : c.words) out << " '" << word << "'";
  return out;
}

class BashCompletion : public CommandLine, public testing::WithParamInterface<CompletionCase> {};

TEST_P(BashCompletion, CompletesFromTheOptionTable) {
  const CompletionCase& c = GetParam();
  const Outcome script = Run(Binary(c.program), {"--bash-completion"});
  ASSERT_EQ(script.exitCode, 0) << script.err;
  std::ofstream(dir_ / "completion.bash") << script.out;
  // The completion function is named after the program with dashes turned into underscores:
  // lanehold-save gives _lanehold_save.
  std::string function = std::string("_") + c.program;
  for (char& ch : function) {
    if (ch == '-') ch = '_';
  }
  // Rebuilds what bash sets up when the user presses Tab. Word 0 is the program, so the number of
  // words after it is also the index of the one being completed: for decode --k the array has
  // three entries and COMP_CWORD is 2.
  std::string words = Quote(c.program);
  for (const std::string& word : c.words) words += " " + Quote(word);
  const Outcome completed =
      Run("bash", {"-c", "source completion.bash; COMP_WORDS=(" + words +
                             "); COMP_CWORD=" + std::to_string(c.words.size()) + "; " + function +
                             "; echo \"${COMPREPLY[*]}\""});
  ASSERT_EQ(completed.exitCode, 0) << completed.err;
  // The replies are joined in the order the function gives them, so the order counts. With nothing
  // to offer, echo still prints its line break.
  EXPECT_EQ(completed.out, std::string(c.offered) + "\n");
}

// An empty last word asks for the whole set of values, as after --page. --seed takes a free
// number, so nothing is offered. The server's cases go down through nested commands, from title to
// import-config to its own options.
INSTANTIATE_TEST_SUITE_P(
    Programs, BashCompletion,
    testing::Values(CompletionCase{"lanehold", {"--he"}, "--help --headless"},
                    CompletionCase{"lanehold", {"--page", ""}, "store army battle prestige lab"},
                    CompletionCase{"lanehold", {"--consent", "a"}, "accept ask"},
                    CompletionCase{"lanehold", {"--seed", ""}, ""},
                    CompletionCase{"lanehold-save", {"v"}, "verify"},
                    // The parent's options after the command.
                    CompletionCase{"lanehold-save", {"decode", "--k"}, "--key"},
                    CompletionCase{"lanehold-save", {"decode", "--record", "g"}, "gc gd gs"},
                    CompletionCase{"lanehold-server", {"ti"}, "title"},
                    CompletionCase{"lanehold-server", {"title", "i"}, "import-config"},
                    CompletionCase{
                        "lanehold-server", {"title", "import-config", "--v"}, "--version"},
                    // Hidden options stay out.
                    CompletionCase{"lanehold-server", {"--bash"}, ""}));

}  // namespace
