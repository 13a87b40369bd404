#pragma once
// TSkinManage: the one application-wide object that connects the skin data components
// with the windows of the application.  This layer holds what the components need of
// it: registration, the switch Enabled, the manager state, the window hook that sees
// the first activation, and the deferred commands.  Attaching form and popup skinners
// to windows belongs to the form layer above and is not here yet.
#include <windows.h>

#include <vector>

#include "framework/core/Component.h"
#include "framework/forms/Timer.h"

class TSkinData;

enum : int { smStarting = 0, smRunning = 1, smClosing = 4 };
enum : int { scmAttach = 1, scmDetach = 2, scmReload = 3 };

class TSkinManage : public TComponent {
  DECLARE_CLASS(TSkinManage, TComponent)
  // The process's manager, or null before the first skin data component made one.
  static TSkinManage* Instance();
  // Makes the manager when there is none (owned by the application when there is one).
  static TSkinManage* Create();
  // Ends it (the application's end does the same).
  static void Destroy();

  void InstallHook();
  bool HookInstalled() const { return hook_ != nullptr; }
  void RegisterSkinData(TSkinData* data);
  void UnregisterSkinData(TSkinData* data);
  // Runs command (1 attach, 2 detach, 3 reload) delay ms later.  Before the first
  // activation only 1 and 2 act, and only on Enabled.
  void Schedule(int command, unsigned delay);

  const std::vector<TSkinData*>& SkinDataList() const { return skinDataList_; }
  TSkinData* MainSkinData() const { return mainSkinData_; }
  TSkinData* PendingSkinData() const { return pendingSkinData_; }
  void SetPendingSkinData(TSkinData* data) { pendingSkinData_ = data; }
  int PendingCommand() const { return pendingCommand_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool BulkAttach() const { return bulkAttach_; }
  int ManagerState() const { return managerState_; }
  void SetManagerState(int state) { managerState_ = state; }
  TTimer* CommandTimer() const { return commandTimer_; }

 protected:
  explicit TSkinManage(TComponent* owner);
  void BeforeDestruction() override;

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void RunCommand();

  TTimer* commandTimer_ = nullptr;
  std::vector<TSkinData*> skinDataList_;
  TSkinData* mainSkinData_ = nullptr;
  TSkinData* pendingSkinData_ = nullptr;
  int pendingCommand_ = 0;
  bool enabled_ = false;
  bool bulkAttach_ = false;
  int managerState_ = smStarting;
  HHOOK hook_ = nullptr;
};
