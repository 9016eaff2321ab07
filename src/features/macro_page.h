// The macro page: macro list, event list, recording, delay and playback options,
// and the editors that insert events. The window hands it the choices of its three menus too.
//
// Threads: UI thread, except Refresh (the device worker after a settings read), which touches only
// controls and the store.
#pragma once

#include <cstdint>
#include <vector>

#include "dui/list_controls.h"
#include "dui/window.h"
#include "features/feature_page.h"
#include "features/macro_events.h"
#include "features/macro_file_controls.h"

class MacroPage : public FeaturePage {
 public:
  explicit MacroPage(PageHost& host);
  void Layout(int width, int height) override;
  DUI::LResult OnMessage(int id, int code, std::int64_t value) override;
  // Rebuilds the macro list (and the button page's macro choices) and selects the first macro.
  void Refresh() override;
  // The shown names follow the language.
  void ApplyLanguage() override;
  // A choice of the macro list menu, the insert menu or the event list menu.
  void OnMenuChoice(unsigned message, int choice);
  // A key pressed or released on the window: recorded while recording, inserted while the insert-key
  // box has the focus. True when consumed.
  bool OnKeyInput(const DUI::KeyInput& key);
  // Ends a running recording (ClosePopups), keeping what was recorded.
  void StopRecording();
  bool IsRecording() const { return recorder_.IsRecording(); }
  // The clock of the recorded delays (milliseconds, monotonic); tests drive their own.
  void SetClock(MacroRecorder::Clock clock) { recorder_ = MacroRecorder(std::move(clock)); }
  // The selected macro's number, 0 when none.
  int SelectedMacro() const;

  // Entries of the menus.
  enum MenuEntry {
    kMenuInsertKey = 11,
    kMenuInsertLeftClick,
    kMenuInsertMiddleClick,
    kMenuInsertRightClick,
    kMenuInsertDelay,
    kMenuChangeToLeft = 21,  // 21-27: into a mouse event, in the order of kChangeChoices
    kMenuDeleteEvent = 31,
    kMenuMoveUp,
    kMenuMoveDown,
    kMenuClearEvents,
    kMenuNewMacro = 41,
    kMenuDeleteMacro,
    kMenuRenameMacro,
  };

 protected:
  void InitUI() override;

 private:
  void LoadMacros(int select_id);
  void SelectMacro(int index);
  void CreateMacro();
  void DeleteMacro();
  // Every profile's buttons that play `macro_id` go back to their own function.
  void ForgetMacroAssignments(int macro_id);
  void RenameMacro(int index);
  void SaveOptions();
  void ToggleRecording();
  void StartRecording();
  void StopRecordingNow(bool full);
  void SetRecordingLook(bool recording);
  // Saves the event list as the selected macro's events; on failure the stored ones come back.
  bool SaveEvents();
  void ShowEvents(int macro_id);
  // Inserts behind the selected event (at the end when none is selected), then saves.
  void InsertEvents(const std::vector<DUI::RecordEvent>& events);
  void InsertKey(const KeyEvent& key);
  void InsertClick(int button_bit);
  void ChangeSelected(int choice);
  void DeleteSelectedEvent();
  void MoveSelected(int step);
  void ClearEvents();
  void ChangeDelayValue(int index);
  void PopupMenu(unsigned message);
  // The event list's names of the kinds of event, in the current language.
  void ShowKindNames();

  MacroRecorder recorder_;
  MacroFileControls files_;
};
