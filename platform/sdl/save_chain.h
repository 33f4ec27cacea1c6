#pragma once
#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

// Saving a picture on the desktop: a dialog chooses where (the desktop portal, else zenity),
// else the picture goes straight into the Pictures folder under a free numbered name. Every
// write goes to a temporary file in the target folder that is renamed into place, so a failure
// leaves no partial file and never touches a file that was there before.

namespace platform::sdl {

/// The few file-system calls a save makes; tests replace some of them to make them fail.
class FileOps {
 public:
  virtual ~FileOps() = default;
  /// Like mkstemp: replaces the template's trailing XXXXXX; -1 with errno on failure.
  virtual int make_temp(std::string& path_template);
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int sync(int fd);
  virtual int close(int fd);
  /// Moves from onto to; unless replace, fails with EEXIST when to exists (never overwrites).
  virtual int rename(const std::string& from, const std::string& to, bool replace);
  virtual int remove(const std::string& path);
};

/// How a picture may take its place in a folder.
enum class Placing {
  kReplace,   ///< the player chose this very name in a dialog that asked before overwriting
  kNumbered,  ///< never overwrite: name, name-2, name-3 ... whichever is free first
};

struct WriteOutcome {
  bool ok = false;
  std::filesystem::path path;  ///< where the picture now is
  std::string message;         ///< one log line telling what happened
};

/// Writes bytes as folder/name through a temporary file in folder renamed into place. When
/// `abandon` turns true the write stops where it is and its partial file is removed.
WriteOutcome write_picture(FileOps& ops, const std::filesystem::path& folder, const std::string& name,
                           const std::vector<uint8_t>& bytes, Placing placing,
                           const std::atomic<bool>* abandon = nullptr);

/// A temporary file of ours this long untouched, and held by no save, was left by a save that
/// was cut short (the game was killed while writing).
constexpr long kStaleAfterSeconds = 60;

/// Removes from folder the temporary files "." name ".XXXXXX" that a killed save left behind,
/// and nothing else; returns the names removed.
std::vector<std::string> remove_stale_temps(FileOps& ops, const std::filesystem::path& folder,
                                            const std::string& name);

/// The nth name of the numbered series: "a.jpg", "a-2.jpg", "a-3.jpg" ...
std::string numbered_name(const std::string& name, int n);

/// What a save dialog answered.
struct Choice {
  enum Kind { kChosen, kCancelled, kUnavailable } kind = kUnavailable;
  std::filesystem::path path;  ///< kChosen: the file the player chose
  std::string why;             ///< kUnavailable: why this dialog could not be used
};

/// A save dialog: asks the player for a file, suggesting a name. `stop` turns true when the app
/// ends; a dialog still open then gives up (answers kCancelled).
using Chooser = std::function<Choice(const std::string& suggested, const std::filesystem::path& folder,
                                     const std::atomic<bool>& stop)>;

/// Why a save dialog could not be shown now, asking nothing of the player; empty when it could.
using Unusable = std::function<std::string()>;

struct NamedChooser {
  std::string name;
  Chooser choose;
  Unusable unusable;  ///< none: taken to be usable
};

/// The desktop portal's file chooser over D-Bus; unavailable without a session bus or portal.
Choice choose_with_portal(const std::string& suggested, const std::filesystem::path& folder,
                          const std::atomic<bool>& stop);
/// zenity's file selection; unavailable when zenity is not installed or cannot open.
Choice choose_with_zenity(const std::string& suggested, const std::filesystem::path& folder,
                          const std::atomic<bool>& stop);
/// Why choose_with_portal() would be unavailable before it showed anything; empty when the
/// portal is running or can be started.
std::string portal_unusable();
/// Why choose_with_zenity() would be unavailable before it started; empty when it could start.
std::string zenity_unusable();

/// The session bus's address: DBUS_SESSION_BUS_ADDRESS, else the bus socket in XDG_RUNTIME_DIR;
/// empty when no session bus runs.
std::string session_bus_address();

/// While one lives, a library that asks libdbus for the session bus where none runs (SDL does as
/// it starts) is refused at once, instead of libdbus spawning dbus-launch to start a bus of its
/// own; the environment is as it was again once it goes. Where a bus runs it changes nothing.
class NoBusDaemon {
 public:
  NoBusDaemon();
  ~NoBusDaemon();
  NoBusDaemon(const NoBusDaemon&) = delete;
  NoBusDaemon& operator=(const NoBusDaemon&) = delete;

 private:
  bool set_ = false;
};

/// The whole chain: the first dialog that can be used decides; when none can, the picture goes
/// into the Pictures folder. Logs where the picture went, or why it did not.
class SaveChain {
 public:
  SaveChain(Log& log, std::vector<NamedChooser> choosers, std::filesystem::path pictures, FileOps& ops);
  /// Saves bytes under a suggested name; blocks while a dialog is open. Once `stop` is true (the
  /// game is closing) no dialog is opened and one still open is closed; a picture goes only where
  /// the player chose, so one whose place was not chosen yet is not saved (said in the log, and
  /// nothing is written), unless no dialog could have asked: then the Pictures folder is where it
  /// would have gone all the same. `abandon` gives up a write in progress (see write_picture).
  void save(const std::vector<uint8_t>& bytes, const std::string& suggested, const std::atomic<bool>& stop,
            const std::atomic<bool>* abandon = nullptr);
  [[nodiscard]] Log& log() const { return *log_; }

 private:
  // Whether a dialog from the nth on could be shown, saying why each before it could not.
  bool a_dialog_would_ask(size_t from);

  Log* log_;
  std::vector<NamedChooser> choosers_;
  std::filesystem::path pictures_;
  FileOps* ops_;
};

/// How long closing the game waits for the pictures handed to it to be written.
constexpr int kCloseWaitMs = 10000;

/// Runs saves one after another on a thread of their own, so that an open dialog never holds up
/// the event loop. Ending it finishes every picture handed to it as the chain does once the game
/// is closing, waiting at most `close_wait_ms` and saying so in the log; a picture it could not
/// finish in that time is said to be lost.
class SaveWorker {
 public:
  explicit SaveWorker(SaveChain& chain, int close_wait_ms = kCloseWaitMs);
  ~SaveWorker();
  SaveWorker(const SaveWorker&) = delete;
  SaveWorker& operator=(const SaveWorker&) = delete;
  /// The game is closing: no dialog opens from now on, and one that is open gives up. Pictures
  /// may still be handed over until the worker ends.
  void closing();
  /// Queues one save.
  void enqueue(std::vector<uint8_t> bytes, std::string suggested);
  /// Waits until every queued save is done (for tests).
  void drain();

 private:
  void run();
  SaveChain* chain_;
  int close_wait_ms_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::pair<std::vector<uint8_t>, std::string>> jobs_;
  bool busy_ = false;
  std::atomic<bool> stop_{false};     // the game is closing
  bool ending_ = false;               // the worker ends once its queue is empty
  std::atomic<bool> abandon_{false};  // closing waited long enough: a write in progress gives up
  std::thread thread_;
};

}  // namespace platform::sdl
