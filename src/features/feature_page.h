// The base of every page of the main window. A page builds its controls inside its container in
// InitUI (with their ids and their language texts, each text also recorded in the label table), lays
// them out in Layout, and receives the notifications of its ids from the window's router.
//
// Ownership: the window owns the pages; the controls belong to the window's dialog (DUI::MDialog owns
// every control) and the page keeps only pointers, valid as long as the dialog object lives.
// Threads: UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dui/control.h"
#include "dui/dui_types.h"
#include "features/label_table.h"
#include "features/page_host.h"

namespace DUI {
class MDialog;
class MComboBox;
}  // namespace DUI

class FeaturePage {
 public:
  explicit FeaturePage(PageHost& host) : host_(host) {}
  virtual ~FeaturePage() = default;
  FeaturePage(const FeaturePage&) = delete;
  FeaturePage& operator=(const FeaturePage&) = delete;

  // Creates the controls inside `container` (null: on the window itself) and records their texts.
  // Once, from the window's InitUI.
  void Build(DUI::MDialog& dialog, DUI::MControl* container, LabelTable& labels);
  // Places the controls for a container of this size (coordinates relative to the container).
  virtual void Layout(int width, int height) = 0;
  // A notification of one of the page's ids (the router decides which). Non-zero when handled; the
  // pages whose behaviour is still to come take every id they are given.
  virtual DUI::LResult OnMessage(int id, int code, std::int64_t value);
  // Texts the label table cannot hold (built from patterns, or from data); run by ApplyLanguage after
  // the table has been applied to the page.
  virtual void ApplyLanguage() {}
  // Shows what the settings store holds for the current profile. Called on the device worker after it
  // changed the store (a device read, a profile change), never while the page's own handler runs; the
  // page touches only its controls (thread-safe) from here. The default shows nothing.
  virtual void Refresh() {}

  DUI::MControl* Container() const { return container_; }

 protected:
  virtual void InitUI() = 0;

  PageHost& Host() const { return host_; }
  DUI::MDialog& Dialog() const { return *dialog_; }
  LabelTable& Labels() const { return *labels_; }
  DUI::MControl* Control(int id) const;

  // A control of `class_name` in the container; a title text id above 0 sets and records its title, a
  // tooltip text id above 0 its tooltip.
  DUI::MControl* Make(std::u16string_view class_name, int id, int title_text = 0, int tooltip_text = 0);
  template <class T>
  T* MakeAs(std::u16string_view class_name, int id, int title_text = 0, int tooltip_text = 0) {
    return dynamic_cast<T*>(Make(class_name, id, title_text, tooltip_text));
  }
  // A plain label ("MText", single line, vertically centred).
  DUI::MControl* Label(int id, int text_id, int font_width = 0);
  // Appends an item with a language text to a combo box and records it; returns its index.
  int AddTextItem(DUI::MComboBox* combo, int text_id, std::int64_t data);
  void Place(int id, int left, int top, int right, int bottom) const;
  // Make and Label create inside this control from now on (null: the page's container again).
  void BuildInside(DUI::MControl* parent) { build_parent_ = parent; }

 private:
  PageHost& host_;
  DUI::MDialog* dialog_ = nullptr;
  DUI::MControl* container_ = nullptr;
  LabelTable* labels_ = nullptr;
  DUI::MControl* build_parent_ = nullptr;
};
