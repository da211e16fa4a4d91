/*
 * Holds one module and performs its loading protocol, each call feeding the next. PlugInMain
 * yields the setup procedure, setup fills the SDK data with the handshake callback, and the
 * handshake fills the record with the lifecycle callbacks. The single steps do not check that the
 * earlier ones ran; RunLoading keeps the order and checks the results between them.
 */
#include "sheafhost/lib/loader.h"

#include <windows.h>

namespace sheafhost {

Loader::Loader(AbiTables& tables) : tables_(tables) {
  windowsData_[1] = ASUns32(reinterpret_cast<uintptr_t>(GetModuleHandleA(nullptr)));
}

bool Loader::Load(const std::string& path, std::string* error) {
  HMODULE m = LoadLibraryA(path.c_str());
  if (m == nullptr) {
    if (error) *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  if (GetProcAddress(m, kPlugInMainExport) == nullptr) {
    FreeLibrary(m);
    if (error) *error = path + " does not export PlugInMain";
    return false;
  }
  // The old module is freed only after the new one has loaded and shown its export, so a failed
  // Load leaves the old one in place. Loading the same path again raises its reference count to
  // two before this lowers it to one.
  Unload();
  module_ = m;
  return true;
}

void Loader::Unload() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
  module_ = nullptr;
}

ASBool Loader::CallPlugInMain(ASUns32 hostVersion, ASUns32* agreed) {
  auto main = reinterpret_cast<PlugInMainProcType>(
      reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), kPlugInMainExport)));
  // Cleared so that a procedure left from an earlier call cannot pass for one this call supplied.
  setupProc_ = nullptr;
  return main(hostVersion, agreed, &setupProc_, windowsData_);
}

ASBool Loader::CallSetup(ASUns32 handshakeVersion, ASUns32 sdkVersion) {
  // Starting from an empty record lets RunLoading tell by a null handshakeCallback that setup
  // registered none.
  sdk_ = PISDKData_V0200{};
  sdk_.size = sizeof sdk_;
  sdk_.handshakeVersion = sdkVersion;
  sdk_.extensionID = kExtensionID;
  sdk_.coreHFT = tables_.SdkCore();
  return setupProc_(handshakeVersion, &sdk_);
}

ASBool Loader::CallHandshake(ASUns32 handshakeVersion) {
  handshake_ = PIHandshakeData_V0200{};
  handshake_.size = sizeof handshake_;
  handshake_.handshakeVersion = handshakeVersion;
  handshake_.appName = tables_.Atom("SheafHost");
  // Comes from the SDK data, so CallSetup must have filled it first.
  auto proc = reinterpret_cast<PIHandshakeProcType>(CallbackRegistry::ProcedureOf(sdk_.handshakeCallback));
  return proc(handshakeVersion, &handshake_);
}

ASBool Loader::CallLifecycle(ASCallback callback) {
  return reinterpret_cast<PILifecycleProcType>(CallbackRegistry::ProcedureOf(callback))();
}

bool Loader::RunLoading(std::string* failedStep) {
  auto fail = [&](const char* step) {
    if (failedStep) *failedStep = step;
    return false;
  };
  ASUns32 agreed = 0;
  if (!CallPlugInMain(kHandshakeVersion, &agreed) || setupProc_ == nullptr) return fail("PlugInMain");
  // The version must match exactly; agreed starts at 0, so a module that never writes it normally
  // stops here.
  if (agreed != kHandshakeVersion) return fail("PlugInMain");
  if (!CallSetup(agreed) || sdk_.handshakeCallback == nullptr) return fail("setup");
  if (!CallHandshake(agreed)) return fail("handshake");
  if (!CallLifecycle(handshake_.exportHFTsCallback)) return fail("export");
  if (!CallLifecycle(handshake_.importReplaceAndRegisterCallback)) return fail("import-replace-register");
  if (!CallLifecycle(handshake_.initCallback)) return fail("init");
  return true;
}

}  // namespace sheafhost
