/*
 * Keeps one process-wide manager that skins top-level windows and menu popups as they appear. A
 * CBT hook on the current thread reports window creation, activation and destruction. HookCall
 * turns these into AttachWindow, AttachPopup and DetachPopup, which choose the TSkinData for a
 * window and build skinners through factories set beforehand. Registered skin data, form skinners
 * held by weak reference, and popup skinners form the shared state. Schedule and the timer defer
 * attach, detach and reload commands, and BeforeDestruction tears everything down and shuts the
 * hook off.
 */
#include "skin/data/SkinManage.h"

#include <algorithm>

#include "framework/controls/WinControl.h"
#include "framework/core/Property.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"
#include "framework/forms/CustomForm.h"
#include "framework/forms/Screen.h"
#include "skin/data/SkinData.h"
#include "skin/data/SkinMessages.h"

IMPLEMENT_CLASS(TFormSkinnerBase)
IMPLEMENT_CLASS(TPopupSkinnerBase)
IMPLEMENT_CLASS(TSkinManage)

namespace {
// Set by Create and cleared in BeforeDestruction. HookProc reaches the manager only through this
// pointer.
TSkinManage* g_manager = nullptr;
// Set when the manager has gone: a hook call that still arrives is passed on untouched.
bool g_hookClosed = false;
// While a factory is null, the matching attach call returns false.
TFormSkinnerFactory g_formFactory = nullptr;
TPopupSkinnerFactory g_popupFactory = nullptr;
// 0 means the version has not been read yet.
DWORD g_platformVersion = 0;

// Returns an empty string when GetClassNameW fails. Longer names are cut to 255 characters by the
// buffer.
std::u16string ClassNameOf(HWND window) {
  WCHAR name[256] = {};
  const int n = GetClassNameW(window, name, 256);
  return std::u16string(reinterpret_cast<const char16_t*>(name), n > 0 ? static_cast<size_t>(n) : 0);
}

// Lowercases ASCII letters only; every other character is left unchanged.
std::u16string Lower(std::u16string text) {
  for (char16_t& c : text)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return text;
}

bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }

LONG_PTR StyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
LONG_PTR ExStyleOf(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

// Both attach paths skip any window that returns exactly 1 to this message.
bool AnswersQuery(HWND window) { return SendMessageW(window, SKINMSG_QUERY, 0, 0) == 1; }

// The framework form whose window this is: the application's forms first, then any
// control of the process.
TCustomForm* FormOfWindow(HWND window) {
  if (Screen != nullptr)
    for (int i = 0; i < Screen->FormCount(); ++i) {
      TCustomForm* f = Screen->Forms(i);
      if (f->HandleAllocated() && f->Handle() == window) return f;
    }
  // When Screen is null or no form matches, the lookup falls back to the control registered for
  // the handle.
  return As<TCustomForm>(ControlFromHandle(window));
}

TCustomForm* OwnerForm(TSkinData* data) { return data != nullptr ? As<TCustomForm>(data->Owner()) : nullptr; }

}  // namespace

TSkinManage* TSkinManage::Instance() { return g_manager; }

// Later calls return the same instance. Resetting g_hookClosed lets a manager created after an
// earlier one was destroyed receive hook calls again.
TSkinManage* TSkinManage::Create() {
  if (g_manager == nullptr) {
    g_manager = new TSkinManage(Application);
    g_hookClosed = false;
  }
  return g_manager;
}

void TSkinManage::Destroy() { FreeObject(g_manager); }

void TSkinManage::SetFormSkinnerFactory(TFormSkinnerFactory factory) { g_formFactory = factory; }
void TSkinManage::SetPopupSkinnerFactory(TPopupSkinnerFactory factory) { g_popupFactory = factory; }
TPopupSkinnerFactory TSkinManage::PopupSkinnerFactory() { return g_popupFactory; }

// Reads GetVersion lazily. A value given to SetPlatformVersion is kept until InstallHook reads it
// again, and setting 0 forces a fresh read here.
DWORD TSkinManage::PlatformVersion() {
  if (g_platformVersion == 0) g_platformVersion = GetVersion();
  return g_platformVersion;
}

void TSkinManage::SetPlatformVersion(DWORD version) { g_platformVersion = version; }

TSkinManage::TSkinManage(TComponent* owner) : TComponent(owner) {
  commandTimer_ = new TTimer(this);
  commandTimer_->SetEnabled(false);
  // The timer stays disabled until Schedule enables it. It fires RunCommand, which disables it
  // again.
  commandTimer_->OnTimer = [this](TObject*) { RunCommand(); };
}

void TSkinManage::BeforeDestruction() {
  // smClosing is set first, so that RemoveFormSkinner calls made while skinners unskin leave
  // formSkinners_ alone.
  managerState_ = smClosing;
  enabled_ = false;
  FreeAndNil(commandTimer_);
  // The copy is reversed, so the newest skinners are unskinned and freed first. Clearing the
  // member before the loop keeps the loop independent of later changes to formSkinners_.
  const std::vector<TWeakRef<TFormSkinnerBase>> skinners(formSkinners_.rbegin(), formSkinners_.rend());
  formSkinners_.clear();
  for (const auto& s : skinners)
    if (s) {
      // Unskin runs only for a window that still exists and a skinner not yet released; Free runs
      // for every live skinner.
      if (IsWindow(s->Handle()) && !s->Released()) s->Unskin();
      s->Free();
    }
  for (TPopupSkinnerBase* p : popupSkinners_) p->Free();
  popupSkinners_.clear();
  if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  // Set after unhooking, so any hook call still delivered passes straight to CallNextHookEx.
  g_hookClosed = true;
  if (g_manager == this) g_manager = nullptr;
  // Components that outlive the manager must not reach it.
  skinDataList_.clear();
  mainSkinData_ = pendingSkinData_ = nullptr;
  TComponent::BeforeDestruction();
}

// Refreshes the cached version on each call, but installs the hook only once. HookProc is static
// and takes no instance.
void TSkinManage::InstallHook() {
  g_platformVersion = GetVersion();
  if (hook_ == nullptr) hook_ = SetWindowsHookExW(WH_CBT, HookProc, nullptr, GetCurrentThreadId());
}

LRESULT CALLBACK TSkinManage::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  // Always chains to the next hook, whatever the manager did.
  if (!g_hookClosed && g_manager != nullptr) g_manager->HookCall(code, reinterpret_cast<HWND>(wParam), lParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void TSkinManage::HookCall(int code, HWND window, LPARAM lParam) {
  switch (code) {
    case HCBT_CREATEWND: {
      const std::u16string className = ClassNameOf(window);
      const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
      // Without creation data, style and exStyle are 0, so neither attach runs.
      const LONG style = create != nullptr && create->lpcs != nullptr ? create->lpcs->style : 0;
      const DWORD exStyle = create != nullptr && create->lpcs != nullptr ? create->lpcs->dwExStyle : 0;
      // Size grips get their control skinner from the controls' discovery, which
      // comes with the control skinners.
      if ((style & WS_CHILD) == 0 && className == u"#32768") AttachPopup(window);
      // MDI children are attached at creation, before they are sized. AttachWindow lets their zero
      // area through for this reason.
      if ((exStyle & WS_EX_MDICHILD) != 0) AttachWindow(window);
      break;
    }
    case HCBT_DESTROYWND:
      DetachPopup(window);
      break;
    case HCBT_ACTIVATE:
      // The first activation ends the starting state, and after that Schedule uses the timer.
      if (managerState_ == smStarting) managerState_ = smRunning;
      AttachWindow(window);
      break;
    default:
      break;
  }
}

// A duplicate is ignored. The first sfMainform registered becomes the main data, and a later one
// does not replace it.
void TSkinManage::RegisterSkinData(TSkinData* data) {
  if (std::find(skinDataList_.begin(), skinDataList_.end(), data) != skinDataList_.end()) return;
  skinDataList_.push_back(data);
  if (mainSkinData_ == nullptr && data->SkinFormtype() == TSkinFormType::sfMainform) mainSkinData_ = data;
}

void TSkinManage::UnregisterSkinData(TSkinData* data) {
  skinDataList_.erase(std::remove(skinDataList_.begin(), skinDataList_.end(), data), skinDataList_.end());
  if (mainSkinData_ == data) mainSkinData_ = nullptr;
  // A command pending for this data is cancelled, so that RunCommand never runs it.
  if (pendingSkinData_ == data) {
    pendingSkinData_ = nullptr;
    if (commandTimer_ != nullptr) commandTimer_->SetEnabled(false);
  }
  // Their skin objects are about to go.
  std::vector<TWeakRef<TFormSkinnerBase>> users;
  // Collected newest first as weak references, and each is checked again before detaching.
  for (auto it = formSkinners_.rbegin(); it != formSkinners_.rend(); ++it)
    if (TFormSkinnerBase* s = it->Get(); s != nullptr && s->SkinData() == data) users.emplace_back(s);
  for (const auto& s : users)
    if (s) DetachFormSkinner(s.Get());
  Purge();
}

// Drops dead references, then frees skinners that report Released, then drops the references those
// frees left null. Gathering the released list first keeps Free out of the iteration over
// formSkinners_.
void TSkinManage::Purge() {
  formSkinners_.erase(std::remove_if(formSkinners_.begin(), formSkinners_.end(),
                                     [](const TWeakRef<TFormSkinnerBase>& r) { return r.Get() == nullptr; }),
                      formSkinners_.end());
  std::vector<TFormSkinnerBase*> released;
  for (const auto& r : formSkinners_)
    if (r->Released()) released.push_back(r.Get());
  for (TFormSkinnerBase* s : released) s->Free();
  formSkinners_.erase(std::remove_if(formSkinners_.begin(), formSkinners_.end(),
                                     [](const TWeakRef<TFormSkinnerBase>& r) { return r.Get() == nullptr; }),
                      formSkinners_.end());
}

// The skinner is always freed. Unskin and a full redraw of the window, its frame and its children
// happen only for a live window that was not released.
void TSkinManage::DetachFormSkinner(TFormSkinnerBase* skinner) {
  const HWND window = skinner->Handle();
  if (IsWindow(window) && !skinner->Released()) {
    skinner->Unskin();
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
  }
  skinner->Free();
}

TFormSkinnerBase* TSkinManage::FindFormSkinner(HWND window) const {
  for (const auto& r : formSkinners_)
    if (TFormSkinnerBase* s = r.Get(); s != nullptr && s->Handle() == window) return s;
  return nullptr;
}

// Does nothing while closing, because BeforeDestruction has already emptied the list. Otherwise it
// also drops dead references on the way.
void TSkinManage::RemoveFormSkinner(HWND window) {
  if (managerState_ == smClosing) return;
  formSkinners_.erase(std::remove_if(formSkinners_.begin(), formSkinners_.end(),
                                     [window](const TWeakRef<TFormSkinnerBase>& r) {
                                       return r.Get() == nullptr || r->Handle() == window;
                                     }),
                      formSkinners_.end());
}

// A snapshot of live skinners, so callers can detach or free entries while iterating.
std::vector<TFormSkinnerBase*> TSkinManage::FormSkinners() const {
  std::vector<TFormSkinnerBase*> list;
  for (const auto& r : formSkinners_)
    if (TFormSkinnerBase* s = r.Get()) list.push_back(s);
  return list;
}

// Each step scans the newest registration first. An sfOnlyThisForm data whose owner form is this
// window wins first. Message forms and #32770 dialogs then take any sfDialog data, any window then
// takes an sfMainform data, and otherwise the oldest registered is used. Example: with main A and
// dialog B, a #32770 window gets B and an ordinary window gets A.
TSkinData* TSkinManage::SkinDataFor(HWND window) const {
  for (auto it = skinDataList_.rbegin(); it != skinDataList_.rend(); ++it) {
    TCustomForm* owner = OwnerForm(*it);
    if ((*it)->SkinFormtype() == TSkinFormType::sfOnlyThisForm && owner != nullptr && owner->HandleAllocated() &&
        owner->Handle() == window)
      return *it;
  }
  const std::u16string className = Lower(ClassNameOf(window));
  if (className == u"tmessageform" || className == u"#32770")
    for (auto it = skinDataList_.rbegin(); it != skinDataList_.rend(); ++it)
      if ((*it)->SkinFormtype() == TSkinFormType::sfDialog) return *it;
  for (auto it = skinDataList_.rbegin(); it != skinDataList_.rend(); ++it)
    if ((*it)->SkinFormtype() == TSkinFormType::sfMainform) return *it;
  return skinDataList_.empty() ? nullptr : skinDataList_.front();
}

// Without main skin data, every window passes. The built-in exclusions set doSkin first, and the
// value returned is doSkin as it stands after CanSkinForm has been given it.
bool TSkinManage::CanSkinWindow(HWND window, const std::u16string& className) const {
  bool doSkin = true;
  if (mainSkinData_ == nullptr) return doSkin;
  const std::u16string lower = Lower(className);
  // "preview" is matched case-insensitively anywhere in the class name, unless xoPreview is set.
  if (!InSet(mainSkinData_->Options(), xoPreview) && Contains(lower, u"preview")) doSkin = false;
  if (className == u"#32770" && (StyleOf(window) & DS_SETFOREGROUND) != 0) doSkin = false;
  if (lower == u"tpopupdbtreeview") doSkin = false;
  mainSkinData_->CanSkinForm(window, className, doSkin);
  return doSkin;
}

// Returns true only when a new skinner was created.
bool TSkinManage::AttachWindow(HWND window) {
  if (!enabled_ || window == nullptr) return false;
  // Purging first keeps released skinners from blocking the duplicate check through
  // FindFormSkinner.
  Purge();
  if (AnswersQuery(window) || FindFormSkinner(window) != nullptr) return false;
  TCustomForm* form = FormOfWindow(window);
  const LONG_PTR style = StyleOf(window), exStyle = ExStyleOf(window);
  const bool mdiChild = (exStyle & WS_EX_MDICHILD) != 0;
  // Child windows are rejected unless a bulk attach is running, the window is an MDI child, or its
  // parent is an MDI client.
  if (!bulkAttach_ && (style & WS_CHILD) != 0 && !mdiChild && Lower(ClassNameOf(GetParent(window))) != u"mdiclient")
    return false;
  const std::u16string className = ClassNameOf(window);
  const auto module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
  // A window with no framework form must belong to this module, unless it is a #32770 dialog.
  if (form == nullptr && module != GetModuleHandleW(nullptr) && className != u"#32770") return false;
  RECT r{};
  GetWindowRect(window, &r);
  const bool hasArea = (r.right - r.left) * (r.bottom - r.top) != 0;
  if (!hasArea && !mdiChild) return false;
  if (form != nullptr && form->Tag() == 99) return false;
  if (Contains(className, u"TcxPopupEditPopupWindow") || Contains(className, u"TTERenderWindow")) return false;
  if (className == u"TApplication" || !CanSkinWindow(window, className)) return false;
  TSkinData* data = SkinDataFor(window);
  if (data == nullptr || data->NoSkinLoaded() || g_formFactory == nullptr) return false;
  // The handle and class name are set before HookForm or HookWindow, which receive the chosen skin
  // data.
  TFormSkinnerBase* skinner = g_formFactory(form);
  skinner->SetHandle(window);
  skinner->SetEventClassName(className);
  if (form != nullptr) {
    skinner->HookForm(data, form);
  } else {
    skinner->HookWindow(data);
  }
  formSkinners_.emplace_back(skinner);
  // Posted, not sent, so the init message is handled after the current hook or call returns.
  PostMessageW(window, SKINMSG_FORMINIT, 0, kFormInitParam);
  return true;
}

bool TSkinManage::AttachForm(TCustomForm* form) {
  // Returns true without attaching for a null, hidden, parented or handleless form, so true here
  // does not mean a skinner was created.
  if (form == nullptr || !form->Visible() || form->Parent() != nullptr || !form->HandleAllocated()) return true;
  return AttachWindow(form->Handle());
}

bool TSkinManage::IsPopupSkinned(HWND window) const {
  return std::any_of(popupSkinners_.begin(), popupSkinners_.end(),
                     [window](const TPopupSkinnerBase* p) { return p->Handle() == window; });
}

bool TSkinManage::AttachPopup(HWND window) {
  if (!enabled_ || g_popupFactory == nullptr || AnswersQuery(window) || IsPopupSkinned(window)) return false;
  TSkinData* s = SkinDataFor(window);
  if (s == nullptr || s->NoSkinLoaded()) return false;
  const TSkinControlTypes controls = s->SkinControls();
  // menuKind_ chooses which control flag must be set: xcPopupMenu for popups, xcMainMenu or
  // xcMenuItem for menu-bar menus, and xcSystemMenu for system menus.
  const bool allowed = menuKind_ == mkPopup       ? InSet(controls, xcPopupMenu)
                       : menuKind_ == mkMenuBar   ? InSet(controls, xcMainMenu) || InSet(controls, xcMenuItem)
                       : menuKind_ == mkSystemMenu ? InSet(controls, xcSystemMenu)
                                                   : false;
  if (!allowed) return false;
  TPopupSkinnerBase* p = g_popupFactory();
  p->Attach(window, s);
  popupSkinners_.push_back(p);
  // A popup opened while a bar menu is open is marked as coming from the menu bar.
  if (barMenuOpen_) p->FromMenuBar = true;
  return true;
}

bool TSkinManage::DetachPopup(HWND window) {
  auto it = std::find_if(popupSkinners_.begin(), popupSkinners_.end(),
                         [window](const TPopupSkinnerBase* p) { return p->Handle() == window; });
  if (it == popupSkinners_.end()) return false;
  TPopupSkinnerBase* p = *it;
  popupSkinners_.erase(it);
  p->Detach();
  p->Free();
  // When the last popup closes, the menu state resets, so the next menu starts as a plain popup
  // with no bar menu open.
  if (popupSkinners_.empty()) {
    barMenuOpen_ = false;
    menuKind_ = mkPopup;
  }
  return true;
}

void TSkinManage::MarkPopupsFromBar() {
  for (TPopupSkinnerBase* p : popupSkinners_) p->FromMenuBar = true;
}

// The handle goes to the most recently attached popup that has none yet. It is ignored when every
// popup already has one.
void TSkinManage::SetPopupMenu(HMENU menu) {
  for (auto it = popupSkinners_.rbegin(); it != popupSkinners_.rend(); ++it)
    if ((*it)->MenuHandle == nullptr) {
      (*it)->MenuHandle = menu;
      return;
    }
}

TBitmap* TSkinManage::PopupBitmap(HMENU menu) const {
  for (const TPopupSkinnerBase* p : popupSkinners_)
    if (p->MenuHandle == menu) return p->Background();
  return nullptr;
}

void TSkinManage::SetMDIChildMaximized(bool state) {
  // Only changes are handled. The state is recorded even when xoMDIChildBorder stops the skinners
  // from being told.
  if (state == mdiChildMaximized_) return;
  mdiChildMaximized_ = state;
  if (mainSkinData_ != nullptr && InSet(mainSkinData_->Options(), xoMDIChildBorder)) return;
  for (TFormSkinnerBase* s : FormSkinners())
    if (s->IsMDIChild()) s->ChildMaximizedChanged(state);
}

void TSkinManage::Schedule(int command, unsigned delay) {
  pendingCommand_ = command;
  commandTimer_->SetInterval(delay);
  // Before any activation the timer is not started: attach or detach only toggle enabled_, and any
  // other command just stays in pendingCommand_.
  if (managerState_ != smStarting) {
    commandTimer_->SetEnabled(true);
    return;
  }
  // No window activated yet: the first activation attaches windows through the hook.
  if (command == scmAttach) enabled_ = true;
  if (command == scmDetach) enabled_ = false;
}

void TSkinManage::ReloadFormSkinners() {
  for (TFormSkinnerBase* s : FormSkinners())
    if (s->SkinData() == pendingSkinData_) s->DropCaptionButtons();
}

void TSkinManage::AttachAllForms(TSkinData* onlyOwner) {
  enabled_ = true;
  // bulkAttach_ lets AttachWindow accept child-styled windows during this pass. Forms are walked
  // from the last index to the first. With onlyOwner, only its owner form is tried, and the loop
  // stops there.
  bulkAttach_ = true;
  if (onlyOwner == nullptr) Purge();
  if (Screen != nullptr)
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
      TCustomForm* f = Screen->Forms(i);
      if (onlyOwner != nullptr && f != OwnerForm(onlyOwner)) continue;
      AttachForm(f);
      if (onlyOwner != nullptr) break;
    }
  bulkAttach_ = false;
}

void TSkinManage::RunCommand() {
  commandTimer_->SetEnabled(false);
  TSkinData* p = pendingSkinData_;
  if (p == nullptr) return;
  const bool onlyThisForm = p->SkinFormtype() == TSkinFormType::sfOnlyThisForm;
  switch (pendingCommand_) {
    case scmAttach:
      // With sfOnlyThisForm data, only the owner form of that data is attached.
      AttachAllForms(onlyThisForm ? p : nullptr);
      break;
    case scmDetach: {
      enabled_ = false;
      Purge();
      std::vector<TFormSkinnerBase*> all = FormSkinners();
      if (onlyThisForm) {
        auto it = std::find_if(all.rbegin(), all.rend(), [p](TFormSkinnerBase* s) { return s->SkinData() == p; });
        // With sfOnlyThisForm data, only the newest skinner using it is detached.
        all = it != all.rend() ? std::vector<TFormSkinnerBase*>{*it} : std::vector<TFormSkinnerBase*>{};
      }
      const std::vector<TWeakRef<TFormSkinnerBase>> list(all.begin(), all.end());
      for (const auto& s : list)
        if (s) DetachFormSkinner(s.Get());
      Purge();
      break;
    }
    case scmReload: {
      Purge();
      std::vector<TWeakRef<TFormSkinnerBase>> list;
      for (TFormSkinnerBase* s : FormSkinners())
        if (s->SkinData() == p) {
          list.emplace_back(s);
          if (onlyThisForm) break;
        }
      // Every listed skinner drops its caption buttons and reloads its metrics before any of them
      // reskins.
      for (const auto& s : list)
        if (s) {
          s->DropCaptionButtons();
          s->LoadFrameMetrics();
        }
      for (const auto& s : list)
        if (s) s->Reskin();
      break;
    }
    default:
      break;
  }
  // The handler may free the component (which unregisters it).
  pendingSkinData_ = nullptr;
  if (p->OnSkinChanged) p->OnSkinChanged(p);
}
