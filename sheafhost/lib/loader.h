// Loads the module and drives the loading protocol as the viewer does:
// PlugInMain, setup (with the SDK data), the handshake, then the lifecycle
// callbacks it registered (export, import-replace-register, init).
#pragma once

#include "plugin/abi/host_abi.h"

#include <string>

#include "sheafhost/lib/abi_tables.h"

namespace sheafhost {

class Loader {
 public:
  explicit Loader(AbiTables& tables);
  ~Loader() { Unload(); }
  Loader(const Loader&) = delete;
  Loader& operator=(const Loader&) = delete;

  bool Load(const std::string& path, std::string* error);
  void Unload();
  bool IsLoaded() const { return module_ != nullptr; }

  // The viewer's main window, handed to PlugInMain with the program's instance.
  void SetMainWindow(void* window) { windowsData_[0] = ASUns32(reinterpret_cast<uintptr_t>(window)); }

  ASBool CallPlugInMain(ASUns32 hostVersion, ASUns32* agreed);
  ASBool CallSetup(ASUns32 handshakeVersion, ASUns32 sdkVersion = kHandshakeVersion);
  ASBool CallHandshake(ASUns32 handshakeVersion = kHandshakeVersion);
  static ASBool CallLifecycle(ASCallback callback);
  // PlugInMain, setup, handshake, export, import-replace-register, init.
  // Stops at the first false; says which step in *failedStep.
  bool RunLoading(std::string* failedStep = nullptr);

  // What the module wrote: the setup procedure, the SDK data, the handshake record.
  PISetupSDKProcType SetupProc() const { return setupProc_; }
  const PISDKData_V0200& Sdk() const { return sdk_; }
  const PIHandshakeData_V0200& Handshake() const { return handshake_; }

 private:
  AbiTables& tables_;
  void* module_ = nullptr;
  ASUns32 windowsData_[2] = {0, 0};  // main window, instance
  PISetupSDKProcType setupProc_ = nullptr;
  PISDKData_V0200 sdk_{};
  PIHandshakeData_V0200 handshake_{};
};

}  // namespace sheafhost
