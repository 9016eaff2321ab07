// The common control classes: "MText", "MPicture", "CArea", "MButton", "CImageButton", "CCheckButton",
// "CRadioButton", "MComboBox", "MEdit", "NumberEdit", "MProgress". Thread rules of control.h apply to
// every operation here. Programmatic changes never notify; only the user's actions reach OnMessage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dui/control.h"

namespace DUI {

// "MText": a label. DT_WORDBREAK wraps several lines.
class MText : public MControl {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "MPicture": the image (SetImage) stretched over the rectangle; a rectangle without width or height
// takes the image's natural size. A missing image draws nothing.
class MPicture : public MControl {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "CArea" (also "CRoundArea"): a container; children created with it as parent move and hide with it.
// Draws its background colour and image when set.
class CArea : public MControl {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "MButton" (also "MButton2", "MButton3", "CTextButton"): a push button with its title; SetImage gives a
// skin background. Click: OnMessage(id, 2, 0).
class MButton : public MControl {
 public:
  // An icon drawn left of the text (skin file).
  void SetIcon(std::u16string_view file);
  std::u16string GetIcon() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  std::u16string icon_;
};

// "CImageButton" (also "CIconButton", "CHelpButton"): a button drawn by its image alone; without the image
// it draws a flat button with a glyph guessed from the image name (close, min, max, restore, setting) or
// its title. Click: OnMessage(id, 2, 0).
class CImageButton : public MButton {
 protected:
  std::unique_ptr<ControlView> CreateView() override;
};

// "CCheckButton": a check box with its title. Click: OnMessage(id, 2, new state 1 or 0).
class CCheckButton : public MControl {
 public:
  void SetCheck(bool checked);
  bool GetCheck() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;
  bool checked_ = false;
};

// "CRadioButton": one choice of a named group; checking one unchecks the others of the same group in the
// same dialog. Click: OnMessage(id, 2, choice).
class CRadioButton : public MControl {
 public:
  void SetGroup(std::u16string_view group, int choice);
  std::u16string GetGroup() const;
  int GetChoice() const;
  void SetCheck(bool checked);
  bool GetCheck() const;
  // The choice of the checked button of this button's group in its dialog, or -1. UI thread.
  int GetCheckedChoice() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class RadioView;
  void SetCheckOnly(bool checked);
  std::u16string group_;
  int choice_ = 0;
  bool checked_ = false;
};

// "MComboBox" (also "MComboBox2"): a drop-down list; each item carries an integer. The user choosing an
// item: OnMessage(id, 2, index of the item).
class MComboBox : public MControl {
 public:
  // Appends; returns the new item's index.
  int AddItem(std::u16string_view text, std::int64_t data = 0);
  // Inserts before `index` (clamped to the end); returns the index used.
  int InsertItem(int index, std::u16string_view text, std::int64_t data = 0);
  bool DeleteItem(int index);
  void ResetContent();
  int GetCount() const;
  // False for an index out of range.
  bool SetItemText(int index, std::u16string_view text);
  bool SetItemData(int index, std::int64_t data);
  // Empty / -1 for an index out of range.
  std::u16string GetItemText(int index) const;
  std::int64_t GetItemData(int index) const;
  // -1 clears the selection; false (and no change) for another index out of range.
  bool SetCurSel(int index);
  // -1 when nothing is selected.
  int GetCurSel() const;
  // Selects the first item with this data; false (selection unchanged) when there is none.
  bool SelectData(std::int64_t data);
  // Data of the selected item, or -1 when nothing is selected.
  std::int64_t GetCurData() const;
  // Index of the first item with this data, or -1.
  int FindData(std::int64_t data) const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class ComboView;
  struct Item {
    std::u16string text;
    std::int64_t data = 0;
  };
  std::vector<Item> items_;
  int cur_sel_ = -1;
  unsigned items_version_ = 0;  // views rebuild their list only when it changed
};

// "MEdit": a single-line text field; the text is the title. Every edit: OnMessage(id, 1, 0); Enter or
// leaving the field after a change: OnMessage(id, 2, 0).
class MEdit : public MControl {
 public:
  void SetReadOnly(bool read_only);
  bool IsReadOnly() const;
  // 0 = no limit.
  void SetMaxLength(int characters);
  int GetMaxLength() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;
  bool read_only_ = false;
  int max_length_ = 0;
};

// "KeyEdit": a read-only MEdit that shows a captured key's name. It takes keys only while armed, as a
// desktop's shortcut editor does: a press on it or Space arms it, leaving it disarms it. The owner
// captures the keys of an armed field (in PreTranslateMessage) and disarms it once it has one; an
// unarmed field leaves every key to the window, so Tab moves on and Escape cancels.
class KeyEdit : public MEdit {
 public:
  KeyEdit() { read_only_ = true; }
  void Arm();
  void Disarm();
  bool IsArmed() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  bool armed_ = false;
};

// "NumberEdit": an MEdit that takes digits only (and a leading minus when the range allows negatives).
// Committing (Enter, leaving the field) clamps the number into the range and reports
// OnMessage(id, 2, value).
class NumberEdit : public MEdit {
 public:
  void SetValue(int value);
  // The number in the field (decimal text as atoi reads it; empty text is 0).
  int GetValue() const;
  // min <= max; the current text is not changed until the next commit.
  void SetRange(int min, int max);
  int GetMin() const;
  int GetMax() const;

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class NumberEditView;
  int min_ = 0;
  int max_ = 2147483647;
};

// "MProgress" (also "MProgress2"): a bar from 0 to the range. Running mode animates on the window timer
// (MDialog::SetMTimer) from 0, cycling, until stopped.
class MProgress : public MControl {
 public:
  // max >= 1; the position is clamped into it.
  void SetRange(int max);
  int GetRange() const;
  void SetPos(int pos);
  int GetPos() const;
  void SetRunning(bool running);
  bool IsRunning() const;
  // Fill colour; 0 means the accent colour.
  void SetBarColor(Color color);

 protected:
  std::unique_ptr<ControlView> CreateView() override;

 private:
  friend class ProgressView;
  int range_ = 100;
  int pos_ = 0;
  bool running_ = false;
  Color bar_color_ = 0;
};

}  // namespace DUI
