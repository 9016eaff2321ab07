/*
 * Finds the command interfaces of known mice, identifies the mouse behind each and brings the
 * selected model, its database and the window in line with the result. EnumerateDevice opens and
 * identifies; UpdateDeviceList turns the entries into list states, selects a type and tells the
 * sink. Selecting a type saves it first and then runs LoadModel, which reads the saved type back.
 * USB events go through UpdateUSBDevice, which classifies them and queues a task instead of
 * enumerating the list itself. The functions share the session's manager, store and state, and
 * LoadModel writes the model fields of that state under model_mutex.
 */
#include "session/device_discovery.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"
#include "catalogue/device_file.h"
#include "protocol/command_set_replies.h"
#include "session/device_page_sink.h"
#include "session/device_settings_io.h"
#include "session/device_task.h"
#include "session/store_opening.h"
#include "store/config_store.h"

namespace {

// Page and usage count only as a pair. The usual HID mouse collection, page 0x0001 with usage
// 0x0002, gives false. EnumerateDevice and ClassifyDeviceChange both go by this test, so an
// arrival triggers work only for a collection that enumeration would accept.
bool IsCommandUsage(uint16_t usage_page, uint16_t usage) {
  return (usage_page == 0x0001 && usage == 0x0000) || (usage_page == 0xFF01 && usage == 0x0010);
}

// The first id with this vendor and product wins; 0 means that none matched.
int ModeOfIds(const std::vector<HidModelId>& ids, uint16_t vendor_id, uint16_t product_id) {
  for (const HidModelId& id : ids) {
    if (id.vendor_id == vendor_id && id.product_id == product_id) return id.mode;
  }
  return 0;
}

// Gives one id per catalogue mode, so a model with a cable and a receiver mode appears once for
// each. The device id becomes UTF-8 because LookupDeviceType compares it with the bytes of the
// mouse's answer.
std::vector<HidModelId> IdsOfCatalogue(const DeviceCatalogue& catalogue) {
  std::vector<HidModelId> ids;
  for (const DeviceModel& mode : catalogue.modes) {
    ids.push_back({mode.vendor_id, mode.product_id, std::string(), mode.device_type, mode.mode,
                   WideToUtf8(mode.device_id)});
  }
  return ids;
}

// EnumerateDevice only adds entries, so the old ones have to be closed before it runs. The manager
// is marked open afterwards even when nothing was found.
void Reenumerate(DeviceSession& session) {
  session.manager.ClearActiveInterface();
  session.manager.CloseAll();
  EnumerateDevice(session);
  session.manager.SetOpen(true);
}

void LoadModel(DeviceSession& session, StoreOpen open);

// Makes a type the selected one of the window and the manager, remembers it and loads its model.
void SelectDeviceType(DeviceSession& session, int device_type, StoreOpen open) {
  session.state.selected_device_type = device_type;
  session.manager.SetSelectedType(device_type);
  // Has to come before LoadModel, which takes no type but reads the saved one. With the order
  // reversed, the previous model would be loaded.
  session.SaveDeviceType(device_type);
  LoadModel(session, open);
}

// Loads the model of the saved device type: database and device file. It returns early when that
// model is already complete, and leaves no model loaded when the catalogue lacks the type. The
// first-profiles callback of a background open holds a reference to the state, which must
// therefore outlive that open.
void LoadModel(DeviceSession& session, StoreOpen open) {
  DeviceSessionState& state = session.state;
  const int device_type = session.ReadSavedDeviceType();
  const DeviceModel* model = FindModelByType(state.catalogue.models, device_type);
  // Only the worker starts background opens, and it never leaves one running into another load.
  if (open == StoreOpen::kInBackground) state.store_opening.Finish();
  std::u16string attribute;
  {
    std::lock_guard lock(state.model_mutex);
    // The model that is loaded already, its database open (a device plugged in reloads the remembered
    // model, then the one it selects): both stay. Closing would checkpoint the log and wait for the
    // disk, only to open the same file again.
    if (model && state.device_file_loaded && state.model_attribute == model->device_attr &&
        session.store.IsOpened())
      return;
    state.current_model_name = model ? model->name : std::u16string();
    state.model_attribute = model ? model->device_attr : std::u16string();
    // Copied under the lock so that the slow file and database work below can run without holding
    // model_mutex.
    attribute = state.model_attribute;
    // Until the new model's file has been read, its defaults are unknown (WriteModelDefaults).
    state.device_file_loaded = false;
  }

  // Reached only when the model changes or is incomplete. The open database belongs to the earlier
  // load, so it is closed even if no model follows.
  if (session.store.IsOpened()) session.store.Close();
  if (!model) {
    // The remembered type of a first start (or of a model no longer in the catalogue): there is no
    // database or device file to look for.
    Log(kLogDebug, "no model of type %d in the catalogue; none loaded", device_type);
    return;
  }
  if (open == StoreOpen::kNow) OpenModelStore(session.store, state.data_folder, attribute);

  DeviceDescription description;
  // After a failed read device_file_loaded stays false, so the next load of the same model does
  // not take the early return above but tries the file again. The database is opened all the same.
  const bool file_read = ReadDeviceFile(DeviceFilePath(state.module_folder, attribute), description);
  if (!file_read)
    Log(kLogWarn, "device file of model \"%s\" could not be read", WideToUtf8(attribute).c_str());
  if (file_read) {
    std::lock_guard lock(state.model_mutex);
    // The lights entry and the flags are optional in the file; when one is absent, the values
    // already in the state stay.
    if (description.has_lights) state.lighting_supported = *description.has_lights;
    if (description.show_flags) {
      state.show_dpi_popup = description.show_flags->dpi_tips;
      state.show_saving_wait = description.show_flags->save_tips;
      state.show_lift_off = description.show_flags->lod;
      state.show_sensor = description.show_flags->sensor;
      state.show_response_time = description.show_flags->respond_time;
    }
    state.description = description;
    // Set under the same lock as the description, so a reader that holds model_mutex and sees true
    // also sees the matching description.
    state.device_file_loaded = true;
  }
  // After the file: a new database's first profiles take the model's defaults from it.
  if (open == StoreOpen::kInBackground)
    state.store_opening.Start(session.store, state.data_folder, attribute,
                              [&state] { return FirstProfilesOf(state); });
  // Called with model_mutex released, so the sink may take it. After a background start the
  // database may not be open yet at this point.
  if (file_read) session.sink.ApplyDeviceFile(description);
}

}  // namespace

// Needs both a catalogued vendor and product and a command usage, since one mouse exposes several
// collections and only some take commands.
bool IsCommandInterface(const device::HidInterfaceInfo& info, const std::vector<HidModelId>& ids) {
  const bool registered = std::any_of(ids.begin(), ids.end(), [&](const HidModelId& id) {
    return id.vendor_id == info.vendor_id && id.product_id == info.product_id;
  });
  return registered && IsCommandUsage(info.usage_page, info.usage);
}

// Models can share a vendor and product id, so the device id from the mouse's answer decides
// between them. The result is 0 when no id fits, which UpdateDeviceList treats as unidentified.
int LookupDeviceType(const std::vector<HidModelId>& ids, uint16_t vendor_id, uint16_t product_id,
                     const std::string& device_id) {
  for (const HidModelId& id : ids) {
    if (id.vendor_id != vendor_id || id.product_id != product_id) continue;
    // Tested before the comparison because IdentifyEntry passes exactly four bytes, which a
    // shorter catalogue id could not equal. The first such id for this vendor and product ends the
    // search, so ids after it are not compared.
    if (id.device_id.size() < 4) return kShortDeviceIdType;
    if (id.device_id == device_id) return id.device_type;
  }
  return 0;
}

bool IdentifyEntry(DeviceSession& session, HidDeviceEntry& entry) {
  // Read into a copy: a failed read overwrites the answer buffer, and the entry's last good answer is
  // what the settings read relies on.
  HidDeviceEntry probe = entry;
  bool read = session.manager.ReadDeviceInfo(probe);
  if (!read) {
    // One retry after a pause; if it fails too, the entry is left exactly as it was.
    session.Pause(kIdentityRetryPauseMs);
    read = session.manager.ReadDeviceInfo(probe);
  }
  if (!read) return false;
  entry.identity_answer = probe.identity_answer;
  // The device id is bytes 4 to 7 of the answer. The explicit length keeps zero bytes, so the
  // string is four bytes long whatever they hold.
  entry.device_id.assign(reinterpret_cast<const char*>(entry.identity_answer.data() + 4), 4);
  entry.device_type =
      LookupDeviceType(session.manager.GetSupportedIds(), entry.vendor_id, entry.product_id, entry.device_id);
  // True means that the mouse answered, not that its type is known: device_type can still be 0.
  return true;
}

// Works in two passes. The first opens every command interface and learns whether one of them is a
// cable; the second reads identities, which depends on that answer for all entries. An entry that
// was skipped or did not answer is still added to the manager, only without an identity.
void EnumerateDevice(DeviceSession& session) {
  HidDeviceManager& manager = session.manager;
  Log(kLogInfo, "========== EnumerateDevice Start ==========");
  const std::vector<device::HidInterfaceInfo> interfaces = manager.EnumerateInterfaces();
  Log(kLogInfo, "Step 1: Quick scan - collecting basic device info");

  const std::vector<HidModelId> ids = manager.GetSupportedIds();
  std::vector<HidDeviceEntry> found;
  bool has_usb = false;
  session.state.refused_interfaces = 0;
  for (const device::HidInterfaceInfo& info : interfaces) {
    if (!IsCommandInterface(info, ids)) continue;
    HidDeviceEntry entry;
    // The index counts opened entries, so a refused interface leaves no gap: if the second of
    // three is refused, the third gets index 1.
    const int index = static_cast<int>(found.size());
    if (!manager.OpenEntry(info, index, ModeOfIds(ids, info.vendor_id, info.product_id), &entry)) {
      // UpdateDeviceList reads this count to tell a mouse that may not be opened from no mouse at
      // all.
      ++session.state.refused_interfaces;
      Log(kLogWarn, "  %04X:%04X at %s did not open: no access to its node? (korvane --doctor)",
          info.vendor_id, info.product_id, info.path.c_str());
      continue;
    }
    Log(kLogInfo, "  Found [%d]: VID=0x%04X, PID=0x%04X, Mode=%s", index, entry.vendor_id, entry.product_id,
        entry.mode == kCableMode ? "USB" : "2.4G");
    if (entry.mode == kCableMode) has_usb = true;
    found.push_back(std::move(entry));
  }

  if (has_usb) {
    Log(kLogInfo, "Step 2: USB device found, SKIP reading 2.4G details (reduce HID traffic)");
  } else {
    Log(kLogInfo, "Step 2: No USB device, will read 2.4G device details");
  }

  for (HidDeviceEntry& entry : found) {
    const int index = entry.index;
    bool read = true;
    if (has_usb) {
      if (entry.mode == kCableMode) {
        Log(kLogInfo, "  [%d] USB device - reading details...", index);
      } else {
        Log(kLogInfo, "  [%d] 2.4G device - SKIP (USB exists)", index);
        read = false;
      }
    } else if (entry.mode == kReceiverMode) {
      // Set without asking the receiver, so that the test below lets the identity read go ahead.
      entry.state = LinkState::kReachable;
      Log(kLogInfo, "  [%d] 2.4G state: %s", index, "Online");
      Log(kLogInfo, "  [%d] 2.4G device - reading details...", index);
    }
    // IdentifyEntry stands last so that a skipped or unreachable entry causes no traffic to the
    // device.
    if (read && entry.state != LinkState::kUnreachable && IdentifyEntry(session, entry)) {
      Log(kLogInfo, "  [%d] DeviceId: %s, DeviceType: %d", index, entry.device_id.c_str(), entry.device_type);
    }
    Log(kLogInfo, "  [%d] Final: VID=0x%04X, PID=0x%04X, Type=%d, Mode=%d", index, entry.vendor_id,
        entry.product_id, entry.device_type, entry.mode);
    manager.AddEntry(std::move(entry));
  }

  // The loop moved the entries out but not the vector, so size() still gives their number.
  Log(kLogInfo, "========== EnumerateDevice Complete! Total=%zu, HasUSB=%s ==========", found.size(),
      has_usb ? "YES" : "NO");
}

// The supported ids must be set first, because EnumerateDevice filters the interfaces by them. The
// closing load takes the saved type; neither the device list nor the connection views are updated
// here.
void RebuildDeviceList(DeviceSession& session) {
  session.manager.SetSupportedIds(IdsOfCatalogue(session.state.catalogue));
  Reenumerate(session);
  LoadDeviceModel(session);
}

// Rebuilds the entries, then the list states, the selection and the views, in that order, since
// each step uses the one before. `open` only decides how the database of the selected model is
// opened.
void UpdateDeviceList(DeviceSession& session, StoreOpen open) {
  DeviceSessionState& state = session.state;
  HidDeviceManager& manager = session.manager;
  const int remembered = session.ReadSavedDeviceType();

  Reenumerate(session);
  // Type 0 is selected just for this one query, which has to return the entries of all types and
  // the unidentified ones too. The remembered type goes back in right after it.
  manager.SetSelectedType(0);
  const std::vector<HidDeviceEntry> entries = manager.GetEntriesOfSelectedType();
  manager.SetSelectedType(remembered);

  DeviceListData& list = state.device_list;
  // Clears the states of the previous round, so a device that has gone does not keep its old one.
  list.SetAllDeviceState(0);
  bool any_identified = false;
  for (const HidDeviceEntry& entry : entries) {
    if (entry.device_type <= 0) continue;
    any_identified = true;
    list.SetDeviceState(entry.device_type, entry.mode, static_cast<int>(entry.state));
    list.SetDeviceVersion(entry.device_type, entry.release_number);
  }
  // A receiver plugged in beside its mouse's cable stays unidentified (the mouse answers on the cable):
  // its card shows the receiver's mark, but as present and not linked, since nobody asked whether its
  // mouse is in reach. Listing it linked would claim a link (and show the cable's battery for it) when
  // its mouse may be away.
  for (const HidDeviceEntry& entry : entries) {
    if (entry.device_type > 0 || entry.mode != kReceiverMode) continue;
    for (const DeviceModel& mode : state.catalogue.modes) {
      if (mode.mode != kReceiverMode || mode.vendor_id != entry.vendor_id ||
          mode.product_id != entry.product_id)
        continue;
      const bool cable_identified = std::any_of(entries.begin(), entries.end(), [&](const HidDeviceEntry& e) {
        return e.device_type == mode.device_type && e.mode == kCableMode;
      });
      if (cable_identified)
        list.SetModeState(mode.device_type, kReceiverMode, static_cast<int>(LinkState::kReportedUnreachable));
    }
  }
  // SelectDevice may return another type than the remembered one, and that type is then saved.
  // With no identified entry, the selection and the loaded model stay as they are.
  if (any_identified) SelectDeviceType(session, list.SelectDevice(remembered), open);
  session.sink.SetDeviceList(list);

  if (!entries.empty()) {
    state.device_connected = true;
    const Connection connection = manager.GetConnection();
    // Entries can exist while the manager reports no connection. device_connected stays true then,
    // so ClassifyDeviceChange still reacts to a removal although the window shows no device.
    if (connection == Connection::kNone) {
      state.connection_mode_known = false;
      session.sink.SetConnection(Connection::kNone);
      session.sink.ShowHomeView(HomeView::NoDevice);
      session.sink.ShowDeviceList(false);
    } else {
      session.sink.SetConnection(connection);
      session.sink.ShowHomeView(HomeView::Device);
      state.connection_mode_known = true;
      session.sink.ShowDeviceList(true);
    }
  } else {
    state.device_connected = false;
    session.sink.SetConnection(Connection::kNone);
    session.sink.ShowHomeView(HomeView::NoDevice);
    session.sink.ShowDeviceList(false);
  }
  // A mouse that is there but may not be opened is not "no device": the home view says what to do.
  session.sink.ShowAccessRefused(entries.empty() && state.refused_interfaces > 0);
  session.sink.ClosePopups();
}

void LoadDeviceModel(DeviceSession& session) {
  LoadModel(session, StoreOpen::kNow);
}

void OnDeviceChosen(DeviceSession& session, int chosen_type) {
  // A device that is not ready changes nothing but the message: selection, saved type and model
  // stay.
  if (!session.manager.IsDeviceReady(chosen_type)) {
    session.sink.ShowDeviceNotReady();
    return;
  }
  // Choosing the selected type again skips the load. SelectDeviceType does not touch the list, so
  // the list's own selection is set here beside it.
  if (chosen_type != session.state.selected_device_type) {
    session.state.device_list.selected_type = chosen_type;
    SelectDeviceType(session, chosen_type, StoreOpen::kNow);
  }
  // Asked after the selection, so the answer belongs to the new type. Only a receiver connection
  // queues a settings reload, and without a queue_task callback it is left out.
  if (session.manager.GetConnection() == Connection::kReceiver) {
    session.sink.SetConnection(Connection::kReceiver);
    if (session.services.queue_task)
      session.services.queue_task(static_cast<int>(DeviceTask::ReloadSettings));
  } else {
    session.sink.SetConnection(Connection::kCable);
  }
  session.sink.ShowHomeView(HomeView::Device);
}

// Decides from its arguments alone and changes no state. Devices outside the catalogue and events
// other than an arrival or a completed removal give kNone.
DeviceChangeAction ClassifyDeviceChange(UsbEvent event, const UsbDeviceChange& change,
                                        const std::vector<DeviceModel>& modes, bool connected) {
  auto same_ids = [&](const DeviceModel& mode) {
    return mode.vendor_id == change.vendor_id && mode.product_id == change.product_id;
  };
  if (std::none_of(modes.begin(), modes.end(), same_ids)) return DeviceChangeAction::kNone;
  if (event == UsbEvent::Arrival) {
    // Probe by usage: the mouse's pointer collection arrives too and must not trigger a rebuild.
    const bool command =
        std::any_of(change.collections.begin(), change.collections.end(),
                    [](const UsbCollection& c) { return IsCommandUsage(c.usage_page, c.usage); });
    return command ? DeviceChangeAction::kArrival : DeviceChangeAction::kNone;
  }
  // Only the removal of interface 2 counts, and only while a device is connected, so the removals
  // of the same device's other interfaces do not queue more tasks.
  if (event == UsbEvent::RemovalComplete && connected && change.interface_number == 2) {
    return DeviceChangeAction::kRemoval;
  }
  return DeviceChangeAction::kNone;
}

void UpdateUSBDevice(DeviceSession& session, UsbEvent event, const UsbDeviceChange* change) {
  if (change == nullptr) return;
  Log(kLogInfo, "UpdateUSBDevice path: %s", AsciiUpper(change->path).c_str());
  // Works on a copy, since the caller's change is const and the collections may have to be filled
  // in.
  UsbDeviceChange probed = *change;
  // An arrival that lists no collections gets them from the interfaces with the same path. The
  // path must match exactly; the upper-case form is for the log only. If none matches, the
  // collections stay empty and the event is classified as kNone.
  if (event == UsbEvent::Arrival && probed.collections.empty()) {
    for (const device::HidInterfaceInfo& info :
         session.manager.EnumerateInterfaces(change->vendor_id, change->product_id)) {
      if (info.path == change->path) probed.collections.push_back({info.usage_page, info.usage});
    }
  }
  switch (
      ClassifyDeviceChange(event, probed, session.state.catalogue.modes, session.state.device_connected)) {
    case DeviceChangeAction::kArrival:
      // Without a queue_task callback the event is dropped.
      if (session.services.queue_task)
        session.services.queue_task(static_cast<int>(DeviceTask::DeviceArrived));
      break;
    case DeviceChangeAction::kRemoval:
      if (session.services.queue_task)
        session.services.queue_task(static_cast<int>(DeviceTask::DeviceRemoved));
      break;
    case DeviceChangeAction::kNone:
      break;
  }
}
