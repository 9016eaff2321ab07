// The tool's own target: the same catalogue, discovery, settings read and store as the window, driven
// on the calling thread, with a page seam that shows nothing.
#pragma once

#include <memory>
#include <string>

#include "cli/ctl_commands.h"
#include "session/device_session.h"
#include "session/silent_page_sink.h"

class CtlSession : public CtlTarget {
 public:
  // Over the process-wide device manager and store, with the catalogue of config.xml.
  CtlSession();

  // Finds the devices, selects one (the first connected) and loads its model, database and profiles,
  // then asks it for its device information. With read_settings, and always for a database this call
  // creates, the device's settings are read into the current profile, as the window does on
  // connecting; otherwise the store is taken as what the mouse holds (it is what the last write sent).
  std::string Connect(bool read_settings) override;

  DeviceSession& Session() override { return session_; }
  DeviceSessionState& State() override { return state_; }
  bool CatalogueRead() const { return catalogue_read_; }

 private:
  DeviceSessionState state_;
  SilentPageSink sink_;
  DeviceSession session_;
  bool catalogue_read_ = false;
  int saved_device_type_ = 0;
};
