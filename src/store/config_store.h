// The settings store: one SQLite file per mouse model, "<data folder>/db/<model>_data1.db", holding
// profiles, their settings, button assignments, lighting effects and the model's macros.
//
// Threads: every operation may be called from any thread; each holds the store's re-entrant lock for
// its whole run. Results: yes/no operations give true on success; inserts give the new row id or 0;
// single-number reads give the value or 0; record reads fill the record only when a row came (text
// outputs are cleared first); list reads replace the list's contents and return its size. While no
// database is open every operation fails that way without touching any file.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "store/config_records.h"
#include "store/critical_section_guard.h"
#include "store/in_use_marker.h"
#include "store/quiet_period_runner.h"
#include "store/sqlite_db.h"
#include "store/sqlite_statement.h"

class ConfigStore : public SQLiteDB {
 public:
  // The process-wide store, created on first use, closed at process exit.
  static ConfigStore& Instance();

  // Tests and tools may own further stores; each has its own connection and lock.
  ConfigStore();
  ~ConfigStore() override;

  // Opens "<folder>/db/<model>_data1.db", creating it with the schema when it does not exist. When
  // the file exists and a connection is already open, keeps that connection and returns true.
  // An existing file is checked first: its tables' columns always, and after a program that had it open
  // ended without closing it (see InUseMarker) every page as well, through a read-only connection so
  // that a damaged file is kept byte for byte. One SQLite reports as not a database or malformed, or
  // whose tables have other columns, is renamed to "<file>.corrupt-<time>" or "<file>.incompatible-<time>"
  // (with its -wal file unless that is empty), logged, and a new file is created in its place; tables missing
  // from a valid file are added. Every failure is logged with SQLite's reason. A locked file is left alone
  // and gives false. A model name that is empty or is not a plain file name ('/', '\\', "..") gives false.
  // The result is also kept (IsOpened).
  bool OpenForModel(const std::u16string& folder, const std::u16string& model_name);
  // The same in GetAppDataFolder().
  bool OpenForModel(const std::u16string& model_name);
  // Creates the file at Path() with the schema, whole or not at all: it is built under a temporary name
  // and renamed into place (never over a file another program created meanwhile: that one is opened
  // instead). True when the connection is already open. False when the file cannot be created or a
  // schema statement failed (nothing is left behind, the connection is closed).
  bool CreateDatabase();
  // Closes the connection under the lock and clears IsOpened. False when SQLite refuses.
  bool Close();
  // For the last moment of a process that ends without destructors (the window's quit): waits up to
  // wait_ms for the lock, then closes as Close does and keeps the lock for good, so that no other
  // thread writes after the close. The file is then as a clean close leaves it and the next open skips
  // the thorough check. False (nothing closed) when an operation held the lock all that time.
  bool CloseForExit(int wait_ms);

  // Without the lock, so that asking never waits for an open in progress on another thread.
  bool IsOpened() const { return opened_.load(); }

  // When the log of changes (the file's -wal) is copied into the database file. A commit only appends
  // to the log; the copy waits for the disk, so it runs on a thread of the store's own once no
  // change has come for quiet_ms and the log holds at least idle_pages pages, and at Close. Should that
  // never happen (changes without a pause), a commit that takes the log past fallback_pages copies it
  // itself, so that the log stays bounded.
  struct CheckpointPolicy {
    int quiet_ms = 2000;
    int idle_pages = 128;
    int fallback_pages = 4000;
  };
  // Any thread; applies from the next commit on.
  void SetCheckpointPolicy(const CheckpointPolicy& policy);
  // The copy itself, as the quiet period runs it: when the log holds at least idle_pages pages, copies
  // it over a connection of its own (so the store's operations go on meanwhile and never wait for its
  // disk syncs), then empties it. True when the log was copied whole. False when nothing was due, a
  // reader of another program still needs the log, or it failed (logged; the log stays as it was and
  // the next quiet period tries again). Any thread.
  bool CheckpointIfDue();

  // Told once, with the file's path and SQLite's reason, when a change could not be written (read-only
  // file, full disk, a lock held too long), and again only after a write has succeeded since. Runs on
  // the thread of the failed write with the store's lock held: it must only hand the news on (post
  // it), never call the store. Every failed open, read and write is logged whether or not it is set.
  using WriteFailureHandler = std::function<void(const std::string& path, const std::string& error)>;
  void SetWriteFailureHandler(WriteFailureHandler handler);
  // The window's choice (off by default, as korvanectl must fail instead): when the model's file cannot
  // be opened or made (a full disk, a refused folder), OpenForModel opens an empty store in memory in
  // its place, so that the pages show what is read from the mouse. Nothing of it is kept; the failure
  // is logged and told to the write failure handler, once. InMemory says whether that store is open.
  void SetMemoryFallback(bool enabled);
  bool InMemory();

  // The reason the last open or write failed (SQLite's: "database or disk is full"), for a caller that
  // must tell why its change was not kept or the store is closed; empty when none has failed since the
  // last OpenForModel began.
  std::string LastFailure();

  // The operations keep their statements compiled while the connection stays open (reset after each
  // use), rather than compiling them anew for every call. Off (for benchmarks and tests), every call
  // compiles anew and the kept statements are finalised. On by default; any thread.
  void SetStatementCache(bool enabled);
  // UTF-8 path of the current database file; empty before the first OpenForModel.
  const std::string& Path() const { return path_; }

  // Writes the 40 default settings rows of profile, a key of `values` with its value there instead of
  // the default (the last one of a key given twice); keys that are not default settings store nothing,
  // as SetConfig stores nothing for them. The caller holds the lock.
  void InsertDefaultConfig(int profile, const ConfigValueList& values = {});

  // Settings (t_configdata). SetConfig changes an existing row only: a key without a row succeeds and
  // stores nothing.
  bool GetConfig(int profile, const std::u16string& key, std::u16string& value);
  bool SetConfig(int profile, const std::u16string& key, const std::u16string& value);
  // Every setting of profile in one query, key to value (of a key stored twice, the value GetConfig
  // gives); the number of keys.
  int GetConfigs(int profile, ConfigMap& values);
  // Each value stored as SetConfig stores it, in order, all in one transaction (joining an open Batch);
  // the number of writes that succeeded, 0 when the transaction this call began could not commit.
  int SetConfigs(int profile, const ConfigValueList& values);

  // Holds the store's lock and keeps one transaction open while it lives, so that the operations this
  // thread runs meanwhile commit together (one commit instead of one per write) and no other thread's
  // operation comes between them. Batches nest; the outermost one commits. Unless a batch is
  // abandoned there is no rollback: what was written is kept, as with single operations. A commit that
  // fails is rolled back and logged, so the connection never stays inside the transaction. Keep a batch
  // short and never across device I/O: every other thread's store operation waits for it.
  class Batch {
   public:
    explicit Batch(ConfigStore& store);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // For writes that must land whole or not at all: the outermost batch then ends with a rollback, so
    // nothing written since it began is kept (also what enclosing batches wrote before).
    void Abandon();
    // Ends the outermost batch now: true when it committed. False when it was abandoned, could not
    // begin or the commit failed (then rolled back). A nested batch returns true and leaves the ending
    // to the outermost one. Afterwards the destructor only releases the lock.
    bool Commit();

   private:
    ConfigStore& store_;
    bool began_ = false;
    bool ended_ = false;
    bool committed_ = false;
  };

  // Profiles (t_profile_data). AddProfile stores the name and app with status 0 and type 0, and the
  // default settings rows (with `values` as InsertDefaultConfig takes them: the same rows as AddProfile
  // followed by SetConfigs, without a second write of each), in one transaction; it returns the new
  // profile number or 0.
  int AddProfile(const ProfileInfo& info, const ConfigValueList& values = {});
  bool RenameProfile(int profile, const std::u16string& name);
  bool GetProfileName(int profile, std::u16string& name);
  int ListProfiles(ProfileList& list);
  // Clears every profile's status, then sets it on profile; the result is that of the second step.
  bool SetActiveProfile(int profile);
  // The first profile with status 1, or 0.
  int GetActiveProfile();

  // Button assignments (t_key_macro_data), layer 0. SetKeyAssignment replaces the button's row; with
  // macro_value and macro_value2 both 0 it only deletes it and returns 0.
  int SetKeyAssignment(const KeyAssignment& record);
  bool GetKeyAssignment(int profile, int key_code, KeyAssignment& record);
  bool SetKeyAssignmentDesc(int profile, int key_code, const std::u16string& desc);
  int ListKeyAssignments(int profile, KeyAssignmentList& list);
  bool DeleteKeyAssignments(int profile);

  // Lighting effects (t_light_data). UpdateLight changes the effect values (not name or status) of the
  // row with record.profile and mode. SetActiveLight gives the row of mode status 1 and every other row
  // of profile status 0, and the profile's "lightmode" setting the mode, in one transaction; when they
  // already are so, it writes nothing and returns true. The rows' marks are the active mode's one source
  // (GetActiveLightMode); the setting only repeats it.
  int CountLights(int profile);
  int AddLight(const LightEffect& record);
  bool UpdateLight(int mode, const LightEffect& record);
  bool SetActiveLight(int profile, int mode);
  int GetActiveLightMode(int profile);
  bool GetLight(int profile, int mode, LightEffect& record);
  int ListLights(int profile, LightEffectList& list);
  bool DeleteLights(int profile);

  // Macros (t_macro_data) and their events (t_macrorecord). CreateMacro stores play_type 0,
  // play_times 1, delay_type 1, delay_time 0. DeleteMacro deletes the events only when the header
  // delete succeeded. AddMacroEvents writes all events in one transaction (inside a Batch, the batch's);
  // a failed event is skipped.
  int CreateMacro(const std::u16string& name);
  int AddMacro(const MacroInfo& record);
  bool RenameMacro(int macro_id, const std::u16string& name);
  bool DeleteMacro(int macro_id);
  bool GetMacro(int macro_id, MacroInfo& record);
  bool UpdateMacro(const MacroInfo& record);
  int ListMacros(MacroList& list);
  int AddMacroEvent(const MacroEvent& record);
  void AddMacroEvents(MacroEventList events);
  // Sorted by record_index.
  int ListMacroEvents(int macro_id, MacroEventList& list);
  bool DeleteMacroEvents(int macro_id);
  // The macro's events become `events` (macro_id set from the argument), all or nothing: when any step
  // fails the previous events stay and the result is false. Joins an open Batch.
  bool ReplaceMacroEvents(int macro_id, const MacroEventList& events);

 private:
  // kNeedsRecovery: a read-only look found a journal that SQLite must replay first.
  enum class FileState { kUsable, kUnavailable, kDamaged, kIncompatible, kNeedsRecovery };
  // thorough: quick_check first, on a read-only connection.
  FileState CheckOpenedFile(bool thorough, bool* tables_missing);
  // The existing file at path_: checked, then open for writing (or set aside and replaced).
  bool OpenExisting();
  // The memory fallback: an empty store with the schema, in place of the file (lock held).
  bool OpenInMemory();
  // Opens the checked file for writing; adds the missing tables.
  bool OpenChecked(bool tables_missing);
  // On the connection open for writing: the journal settings, the missing tables.
  bool FinishOpen(bool tables_missing);
  enum class NewFile { kPlaced, kAlreadyThere, kFailed };
  NewFile BuildNewFile();
  // The bytes of a new file: the schema, in WAL mode.
  static bool NewDatabaseImage(std::string* image);
  NewFile PlaceNewFile(const std::string& temp);
  bool RunSchema();
  // A file of an earlier version gets the lookup indexes it lacks, where it can be written.
  void AddMissingIndexes();
  // Between operations: reopens the connection when the file's write access no longer matches it.
  // Caller holds lock_.
  void FollowFileAccess();
  void OnFailure(int rc, const char* error, const char* sql, bool write) override;
  void OnWriteDone(bool committed) override;
  // The first commit into an empty log without the header syncs (see the definition); caller holds lock_.
  void SkipFirstHeaderSync();
  void EndFirstHeaderSkip();
  // The fallback copy of CheckpointPolicy on the store's connection; caller holds lock_.
  void UseFallbackCheckpoint();
  // Whether the connection (open) is still on path, the file the quiet period copies; caller holds lock_.
  bool SameCheckpointFile(const std::string& path);
  bool MoveAside(const char* reason);

  // One operation's statement for a string literal (its address is the key; see config_store_p.h).
  class Statement;
  // The transaction of one operation that must commit whole (see config_store_p.h).
  class OperationTransaction;
  struct StatementSlot {
    SQLiteStatement statement;
    bool in_use = false;
  };
  // Finalises the kept statements; before the connection closes or is replaced. Caller holds lock_.
  void DropStatements();

  CriticalSection lock_;
  std::string path_;
  std::atomic<bool> opened_{false};            // written under lock_, read without it (IsOpened)
  int batch_depth_ = 0;                        // under lock_
  bool batch_abandoned_ = false;               // under lock_
  bool statement_cache_ = true;                // under lock_
  WriteFailureHandler write_failure_handler_;  // under lock_
  bool write_failure_reported_ = false;        // under lock_
  std::string last_failure_;                   // under lock_
  bool memory_fallback_ = false;               // under lock_
  bool in_memory_ = false;                     // under lock_
  bool file_writable_ = true;  // write access to the file when the connection was opened; under lock_
  std::unordered_map<const char*, std::unique_ptr<StatementSlot>> statements_;  // under lock_
  InUseMarker marker_;                                                          // while open; under lock_
  bool first_header_unsynced_ = false;                                          // under lock_
  std::atomic<int> idle_checkpoint_pages_{CheckpointPolicy{}.idle_pages};
  std::atomic<int> fallback_checkpoint_pages_{CheckpointPolicy{}.fallback_pages};
  std::mutex checkpoint_path_mutex_;
  std::string checkpoint_path_;  // the file the quiet period copies into; under checkpoint_path_mutex_
  // Last member: its thread is stopped before the members its job uses go.
  QuietPeriodRunner idle_checkpoint_;
};
