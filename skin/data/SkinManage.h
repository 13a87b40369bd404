#pragma once
// TSkinManage: the one application-wide object that connects the skin data components
// with the windows of the application.  It watches window creation, activation and
// destruction through a computer-based-training hook, decides which windows get a
// form skinner and with which skin data component, attaches popup-menu skinners to
// menu windows, keeps the lists of live skinners and runs the deferred commands attach
// all, detach all and reload.
//
// The skinners themselves belong to the form layer above this one; it hands the
// manager a factory for each kind.  Until it has, nothing is attached.
#include <windows.h>

#include <vector>

#include "framework/core/Component.h"
#include "framework/forms/Timer.h"

class TBitmap;
class TCustomForm;
class TSkinData;

enum : int { smStarting = 0, smRunning = 1, smClosing = 4 };
enum : int { scmAttach = 1, scmDetach = 2, scmReload = 3 };
// Kind of the next popup menu window.
enum : int { mkPopup = 0, mkMenuBar = 1, mkSystemMenu = 2 };

// What the manager asks of a form skinner (TWinSkinForm).
class TFormSkinnerBase : public TComponent {
  DECLARE_CLASS(TFormSkinnerBase, TComponent)
  explicit TFormSkinnerBase(TComponent* owner) : TComponent(owner) {}

  HWND Handle() const { return handle_; }
  void SetHandle(HWND window) { handle_ = window; }
  const std::u16string& EventClassName() const { return eventClassName_; }
  void SetEventClassName(const std::u16string& name) { eventClassName_ = name; }

  virtual TSkinData* SkinData() const = 0;
  // Attaches to a framework form, or to a window without one.
  virtual void HookForm(TSkinData* data, TCustomForm* form) = 0;
  virtual void HookWindow(TSkinData* data) = 0;
  // The window is gone: the next purge frees the skinner.
  virtual bool Released() const = 0;
  virtual bool IsMDIChild() const = 0;
  // Gives a live window its own frame back.
  virtual void Unskin() = 0;
  // Frees the caption buttons (they refer to the skin objects of the old skin).
  virtual void DropCaptionButtons() = 0;
  // Frame widths and caption buttons from the skin objects.
  virtual void LoadFrameMetrics() = 0;
  virtual void Reskin() = 0;
  virtual void ChildMaximizedChanged(bool maximized) = 0;

 private:
  HWND handle_ = nullptr;
  std::u16string eventClassName_;
};

// What the manager asks of a popup-menu skinner (TWinSkinPopMenu).
class TPopupSkinnerBase : public TObject {
  DECLARE_CLASS(TPopupSkinnerBase, TObject)
  HWND Handle() const { return handle_; }
  virtual void Attach(HWND window, TSkinData* data) = 0;
  virtual void Detach() = 0;
  // The rendered menu background, or null.
  virtual TBitmap* Background() const = 0;

  HMENU MenuHandle = nullptr;
  bool FromMenuBar = false;

 protected:
  HWND handle_ = nullptr;
};

using TFormSkinnerFactory = TFormSkinnerBase* (*)(TComponent* owner);
using TPopupSkinnerFactory = TPopupSkinnerBase* (*)();

class TSkinManage : public TComponent {
  DECLARE_CLASS(TSkinManage, TComponent)
  // The process's manager, or null before the first skin data component made one.
  static TSkinManage* Instance();
  // Makes the manager when there is none (owned by the application when there is one).
  static TSkinManage* Create();
  // Ends it (the application's end does the same).
  static void Destroy();
  // Set once by the form layer; null leaves windows as they are.
  static void SetFormSkinnerFactory(TFormSkinnerFactory factory);
  static void SetPopupSkinnerFactory(TPopupSkinnerFactory factory);
  static TPopupSkinnerFactory PopupSkinnerFactory();

  // The platform's version as GetVersion gives it, recorded by InstallHook (the
  // skinners' platform rules read it; tests may set another).
  static DWORD PlatformVersion();
  static void SetPlatformVersion(DWORD version);
  static int PlatformMajor() { return LOBYTE(LOWORD(PlatformVersion())); }
  static int PlatformMinor() { return HIBYTE(LOWORD(PlatformVersion())); }
  static bool PlatformIsNT() { return (PlatformVersion() & 0x80000000u) == 0; }

  void InstallHook();
  bool HookInstalled() const { return hook_ != nullptr; }
  void RegisterSkinData(TSkinData* data);
  // Also forgets the component as the pending one, stops its command and detaches the
  // form skinners that draw with it.
  void UnregisterSkinData(TSkinData* data);

  bool AttachWindow(HWND window);
  // AttachWindow for a visible top-level form; a hidden or child form answers true.
  bool AttachForm(TCustomForm* form);
  TFormSkinnerBase* FindFormSkinner(HWND window) const;
  // Called by a form skinner that is being destroyed.
  void RemoveFormSkinner(HWND window);
  // The live form skinners, in attaching order.
  std::vector<TFormSkinnerBase*> FormSkinners() const;

  bool AttachPopup(HWND window);
  bool DetachPopup(HWND window);
  bool IsPopupSkinned(HWND window) const;
  void MarkPopupsFromBar();
  // The newest popup skinner without a menu takes this one.
  void SetPopupMenu(HMENU menu);
  TBitmap* PopupBitmap(HMENU menu) const;
  int PopupSkinnerCount() const { return static_cast<int>(popupSkinners_.size()); }

  void SetMDIChildMaximized(bool state);
  // Runs command (1 attach, 2 detach, 3 reload) delay ms later.  Before the first
  // activation only 1 and 2 act, and only on Enabled.
  void Schedule(int command, unsigned delay);
  // Every form skinner of the pending component drops its caption buttons.
  void ReloadFormSkinners();

  // The component that serves a window, or null.
  TSkinData* SkinDataFor(HWND window) const;
  bool CanSkinWindow(HWND window, const std::u16string& className) const;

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
  int MenuKind() const { return menuKind_; }
  void SetMenuKind(int kind) { menuKind_ = kind; }
  bool BarMenuOpen() const { return barMenuOpen_; }
  void SetBarMenuOpen(bool open) { barMenuOpen_ = open; }
  bool MDIChildMaximized() const { return mdiChildMaximized_; }
  HWND MDIClientWindow() const { return mdiClientWindow_; }
  HWND MDIMainWindow() const { return mdiMainWindow_; }
  void SetMDIWindows(HWND client, HWND mainWindow) {
    mdiClientWindow_ = client;
    mdiMainWindow_ = mainWindow;
  }
  TTimer* CommandTimer() const { return commandTimer_; }

 protected:
  explicit TSkinManage(TComponent* owner);
  void BeforeDestruction() override;

 private:
  static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
  void HookCall(int code, HWND window, LPARAM lParam);
  void RunCommand();
  void Purge();
  // Unskins the window (when it still exists), repaints it and frees the skinner.
  void DetachFormSkinner(TFormSkinnerBase* skinner);
  void AttachAllForms(TSkinData* onlyOwner);

  TTimer* commandTimer_ = nullptr;
  std::vector<TWeakRef<TFormSkinnerBase>> formSkinners_;
  std::vector<TPopupSkinnerBase*> popupSkinners_;
  std::vector<TSkinData*> skinDataList_;
  TSkinData* mainSkinData_ = nullptr;
  TSkinData* pendingSkinData_ = nullptr;
  int pendingCommand_ = 0;
  bool enabled_ = false;
  bool bulkAttach_ = false;
  int managerState_ = smStarting;
  int menuKind_ = mkPopup;
  bool barMenuOpen_ = false;
  bool mdiChildMaximized_ = false;
  HWND mdiClientWindow_ = nullptr;
  HWND mdiMainWindow_ = nullptr;
  HHOOK hook_ = nullptr;
};
