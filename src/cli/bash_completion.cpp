/*
 * Walks the CLI11 app tree and writes a bash function that completes its command line. Collect
 * records the words each command offers and groups the value-taking options by the bash action
 * that completes their value. BashCompletion then prints a loop that finds the subcommand path, a
 * case for the word after an option, and a case for the path itself. The paths built in Collect
 * must match those the printed loop rebuilds, because both cases look them up as text.
 */
#include "cli/bash_completion.hpp"

#include <algorithm>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

namespace lanehold::cli {

namespace {

// What follows an option that takes a value, as a bash command filling COMPREPLY.
std::string ValueCompletion(const CLI::Option& option) {
  // CLI11 joins the type and its validators' descriptions with colons, so each piece is tried in
  // turn and the first one known wins. "TEXT:{low,high}" passes over TEXT, then yields the words
  // "low high".
  std::stringstream parts(option.get_type_name());
  std::string part;
  while (std::getline(parts, part, ':')) {
    if (part.size() > 2 && part.front() == '{' && part.back() == '}') {
      std::string words = part.substr(1, part.size() - 2);
      for (char& c : words) {
        if (c == ',') c = ' ';
      }
      return "mapfile -t COMPREPLY < <(compgen -W \"" + words + "\" -- \"$cur\")";
    }
    if (part == "FILE") return "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")";
    if (part == "DIR") return "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")";
  }
  // The script returns right after this action, so a free-form value gets no suggestions rather
  // than the command's option names.
  return "COMPREPLY=()";
}

bool Visible(const CLI::Option& option) {
  return !option.get_group().empty();
}

struct Command {
  std::string path;  // "" for the program, "/title/set" for a subcommand of a subcommand
  std::vector<std::string> words;
  bool positionalFiles = false;
};

// Adds one Command for app, then recurses, so a parent precedes its subcommands. The map is keyed
// by the action's text, which lets options with the same completion share one case arm.
void Collect(const CLI::App& app, const std::string& path, std::vector<Command>& commands,
             std::map<std::string, std::vector<std::string>>& values) {
  Command command{path, {}, false};
  // The options this command takes: its own, then its parents' while it falls through.
  for (const CLI::App* scope = &app; scope != nullptr;
       scope = scope->get_fallthrough() ? scope->get_parent() : nullptr) {
    for (const CLI::Option* option : scope->get_options()) {
      // Purely positional arguments have no name to offer. Only the command's own can turn on file
      // completion, not one reached through fallthrough.
      if (option->get_positional() && !option->nonpositional()) {
        if (scope == &app && ValueCompletion(*option).find("compgen -f") != std::string::npos) {
          command.positionalFiles = true;
        }
        continue;
      }
      if (!Visible(*option)) continue;
      std::vector<std::string> names;
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
      for (const std::string& name : option->get_snames()) names.push_back("-" + name);
      for (const std::string& name : names) {
        // A subcommand's own --help hides its parent's.
        if (std::find(command.words.begin(), command.words.end(), name) != command.words.end()) {
          // This also skips the parent's value key, so the nearest definition decides how the
          // value completes.
          continue;
        }
        command.words.push_back(name);
        // Flags take no value and need no key. An option --name of /title/set is stored as
        // "/title/set:--name".
        if (option->get_expected_max() > 0) {
          std::string key = path;
          key += ":";
          key += name;
          values[ValueCompletion(*option)].push_back(key);
        }
      }
    }
  }
  // The filter accepts everything on purpose: without one, CLI11 returns only the subcommands
  // already seen in the parse.
  const auto subcommands = app.get_subcommands([](const CLI::App*) { return true; });
  for (const CLI::App* sub : subcommands) command.words.push_back(sub->get_name());
  commands.push_back(command);
  for (const CLI::App* sub : subcommands) {
    Collect(*sub, path + "/" + sub->get_name(), commands, values);
  }
}

std::string Join(const std::vector<std::string>& words, const std::string& between) {
  std::string out;
  for (const std::string& word : words) {
    if (!out.empty()) out += between;
    out += word;
  }
  return out;
}

}  // namespace

std::string BashCompletion(const CLI::App& app, std::string_view program) {
  std::vector<Command> commands;
  std::map<std::string, std::vector<std::string>> values;
  Collect(app, "", commands, values);
  // For a program a-b the function is _a_b, while the complete line below still registers a-b.
  std::string function = "_" + std::string(program);
  for (char& c : function) {
    if (c == '-') c = '_';
  }

  std::ostringstream out;
  out << "# bash completion for " << program << "; written by " << program << " --bash-completion\n"
      << function << "() {\n"
      << "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} path= i\n"
      << "  COMPREPLY=()\n";
  // The root is left out because path starts empty. In the printed loop, a word that extends path
  // to no known subcommand leaves it unchanged, which is how options and their values are stepped
  // over.
  std::vector<std::string> subpaths;
  for (const Command& command : commands) {
    if (!command.path.empty()) subpaths.push_back("\"" + command.path + "\"");
  }
  if (!subpaths.empty()) {
    out << "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
        << "    case \"$path/${COMP_WORDS[i]}\" in\n"
        << "      " << Join(subpaths, "|") << ") path=\"$path/${COMP_WORDS[i]}\" ;;\n"
        << "    esac\n"
        << "  done\n";
  }
  // Comes before the path case and returns, so an option's value takes precedence over the
  // command's words.
  if (!values.empty()) {
    out << "  case \"$path:$prev\" in\n";
    for (const auto& [action, keys] : values) {
      std::vector<std::string> quoted;
      for (const std::string& key : keys) quoted.push_back("\"" + key + "\"");
      out << "    " << Join(quoted, "|") << ")\n      " << action << "\n      return ;;\n";
    }
    out << "  esac\n";
  }
  out << "  case \"$path\" in\n";
  for (const Command& command : commands) {
    out << "    \"" << command.path << "\")\n"
        << "      mapfile -t COMPREPLY < <(compgen -W \"" << Join(command.words, " ")
        << "\" -- \"$cur\")\n";
    // File names are appended after the words already in COMPREPLY, except when the current word
    // starts with a dash.
    if (command.positionalFiles) {
      out << "      [[ $cur == -* ]] || mapfile -t -O \"${#COMPREPLY[@]}\" COMPREPLY < <(compgen "
             "-f "
             "-- \"$cur\")\n";
    }
    out << "      ;;\n";
  }
  out << "  esac\n"
      << "}\n"
      << "complete -o filenames -F " << function << " " << program << "\n";
  return out.str();
}

// The callback holds app by reference, so app must outlive its parse, but copies the name because
// a string_view may not last that long. The empty group also makes Visible drop this flag from the
// script.
void AddBashCompletionFlag(CLI::App& app, std::string_view program) {
  app.add_flag_callback(
         "--bash-completion",
         [&app, name = std::string(program)] {
           std::cout << BashCompletion(app, name);
           throw CLI::Success();
         },
         "Print the bash completion script and exit")
      ->group("");
}

}  // namespace lanehold::cli
