#pragma once
// Running a program and waiting for it: an argument list (never a shell line), an absolute
// program path, a time-out after which the program and what it started are killed and
// reaped, and its exit status and output back. The fake runner records argument lists and
// answers from a script, so tests never touch the machine.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace platform {

struct CommandResult {
  bool started = false;   // the program was started
  bool timedOut = false;  // it ran past its time-out and was killed
  int exitStatus = -1;    // its exit code; -1 when not started, killed, or ended by a signal
  std::string output;     // standard output
  std::string errors;     // standard error, or why the program was not started
  bool Succeeded() const { return started && !timedOut && exitStatus == 0; }
};

class CommandRunner {
 public:
  virtual ~CommandRunner() = default;
  // Runs argv[0] with the arguments and returns once it has ended (or was killed after
  // timeout). argv[0] must be an absolute path.
  virtual CommandResult Run(const std::vector<std::string>& argv,
                            std::chrono::milliseconds timeout) = 0;
};

// The name of the environment variable the test command sets; while it is present the real
// runner refuses the programs that change the firewall or the services.
inline constexpr const char kTestRunMarker[] = "VELMORA_TEST_RUN";

// True for the firewall and service programs (ufw, nft, systemctl), by file name.
bool IsGuardedProgram(const std::string& path);

// The real runner: posix_spawn without a shell, standard input from /dev/null, the locale
// "C" so that programs answer in the texts the callers look for.
class ProcessRunner : public CommandRunner {
 public:
  // What a program may write before the rest is dropped (each of output and errors).
  static constexpr std::size_t kOutputLimit = 16u << 20;
  CommandResult Run(const std::vector<std::string>& argv,
                    std::chrono::milliseconds timeout) override;
};

// The runner of tests. Every call is recorded; the answer is the first queued one-shot
// answer whose prefix matches, else the last standing answer whose prefix matches, else
// the default answer (exit status 127, "not scripted").
class FakeCommandRunner : public CommandRunner {
 public:
  struct Answer {
    int exitStatus = 0;
    std::string output;
    std::string errors;
    bool hang = false;        // behaves as a program that outlived its time-out
    bool notStarted = false;  // the program could not be started
  };
  struct Call {
    std::vector<std::string> argv;
    std::chrono::milliseconds timeout{0};
    std::string Line() const;  // the arguments joined by blanks, for readable checks
  };

  // Standing answer for calls whose argument list begins with prefix.
  void On(std::vector<std::string> prefix, Answer answer);
  // One-shot answer, used once before the standing ones.
  void Once(std::vector<std::string> prefix, Answer answer);
  void SetDefault(Answer answer) { fallback_ = std::move(answer); }

  CommandResult Run(const std::vector<std::string>& argv,
                    std::chrono::milliseconds timeout) override;

  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> CallLines() const;
  void ClearCalls() { calls_.clear(); }

 private:
  struct Rule {
    std::vector<std::string> prefix;
    Answer answer;
  };
  static bool Matches(const Rule& rule, const std::vector<std::string>& argv);
  std::vector<Rule> standing_;
  std::vector<Rule> once_;
  Answer fallback_{127, "", "not scripted", false, false};
  std::vector<Call> calls_;
};

}  // namespace platform
