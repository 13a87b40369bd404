#include "skin/data/SkinManage.h"

#include <algorithm>

#include "framework/core/Property.h"
#include "framework/forms/Application.h"
#include "skin/data/SkinData.h"

IMPLEMENT_CLASS(TSkinManage)

namespace {
TSkinManage* g_manager = nullptr;
// Set when the manager has gone: a hook call that still arrives is passed on untouched.
bool g_hookClosed = false;
}  // namespace

TSkinManage* TSkinManage::Instance() { return g_manager; }

TSkinManage* TSkinManage::Create() {
  if (g_manager == nullptr) {
    g_manager = new TSkinManage(Application);
    g_hookClosed = false;
  }
  return g_manager;
}

void TSkinManage::Destroy() { FreeObject(g_manager); }

TSkinManage::TSkinManage(TComponent* owner) : TComponent(owner) {
  commandTimer_ = new TTimer(this);
  commandTimer_->SetEnabled(false);
  commandTimer_->OnTimer = [this](TObject*) { RunCommand(); };
}

void TSkinManage::BeforeDestruction() {
  managerState_ = smClosing;
  enabled_ = false;
  FreeAndNil(commandTimer_);
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  g_hookClosed = true;
  if (g_manager == this) g_manager = nullptr;
  // Components that outlive the manager must not reach it.
  skinDataList_.clear();
  mainSkinData_ = pendingSkinData_ = nullptr;
  TComponent::BeforeDestruction();
}

void TSkinManage::InstallHook() {
  if (hook_ == nullptr) hook_ = SetWindowsHookExW(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK TSkinManage::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (!g_hookClosed && g_manager != nullptr && code == HCBT_ACTIVATE) {
    // The first activation sets the manager running; attaching the window is the form
    // layer's part.
    if (g_manager->managerState_ == smStarting) g_manager->managerState_ = smRunning;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TSkinManage::RegisterSkinData(TSkinData* data) {
  if (std::find(skinDataList_.begin(), skinDataList_.end(), data) != skinDataList_.end()) return;
  skinDataList_.push_back(data);
  if (mainSkinData_ == nullptr && data->SkinFormtype() == TSkinFormType::sfMainform) mainSkinData_ = data;
}

void TSkinManage::UnregisterSkinData(TSkinData* data) {
  skinDataList_.erase(std::remove(skinDataList_.begin(), skinDataList_.end(), data), skinDataList_.end());
  if (mainSkinData_ == data) mainSkinData_ = nullptr;
  if (pendingSkinData_ == data) pendingSkinData_ = nullptr;
}

void TSkinManage::Schedule(int command, unsigned delay) {
  pendingCommand_ = command;
  commandTimer_->SetInterval(delay);
  if (managerState_ != smStarting) {
    commandTimer_->SetEnabled(true);
    return;
  }
  // No window activated yet: the first activation attaches windows through the hook.
  if (command == scmAttach) enabled_ = true;
  if (command == scmDetach) enabled_ = false;
}

void TSkinManage::RunCommand() {
  commandTimer_->SetEnabled(false);
  TSkinData* p = pendingSkinData_;
  if (p == nullptr) return;
  switch (pendingCommand_) {
    case scmAttach:
      enabled_ = true;
      bulkAttach_ = true;
      // Attaching the application's forms comes with the form skinner.
      bulkAttach_ = false;
      break;
    case scmDetach:
      enabled_ = false;
      break;
    default:
      break;
  }
  if (p->OnSkinChanged) p->OnSkinChanged(p);
  pendingSkinData_ = nullptr;
}
