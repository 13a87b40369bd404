#pragma once
// Form descriptions: a window written as data, in the shape of the tables that describe it,
//
//   object Form1: TForm1
//     Caption = '青禾中文词典'
//     Font.Name = 'MS Sans Serif'
//     OnCreate = FormCreate
//     object pc1: TPageControl
//       Align = alClient
//       PopupMenu = PopupMenu1
//     end
//   end
//
// and read by one loader through the published properties by name.  Every component
// the description names is created owned by the root (the form or data module being
// read) and placed in the object it is written in (a control in its parent, a menu item
// in its menu, a tab sheet in its page control).  Components are created in loading
// state; the creator of the root calls Loaded() on all of them once the tree is built
// (TApplication::CreateForm does).
//
// Values: 'text' (two quotes for one, parts joined with +), numbers, identifiers
// (enumeration values, True/False, colour and cursor names, a component of the root or
// Module.Component of another form or data module), [set, members], ( 'line' 'line' ) for
// string lists, and < item Name = value ... end > for collections.  Stored data names the
// program's RCDATA resources: Picture.Data = {SPLASH}, Images = ( {TOOL0} {TOOL1} ).  Event properties (OnClick) name a method
// of the root.  // starts a comment.
//
// References are bound after the whole description has been read; one to another module
// waits until that module is registered (RegisterGlobalModule), as the data module is
// created after the main window.
#include <any>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Component.h"
#include "framework/core/Exception.h"

class TStream;

// --- classes the reader creates by name -------------------------------------------------
using TComponentFactory = TComponent* (*)(TComponent* owner);
void RegisterComponentClass(const TClassInfo& cls, TComponentFactory factory);
template <class... T>
void RegisterComponentClasses() {
  (RegisterComponentClass(T::StaticClass(), [](TComponent* owner) -> TComponent* { return new T(owner); }), ...);
}
// Null for a class nobody registered.
TComponentFactory FindComponentFactory(std::u16string_view className);

// --- event properties ---------------------------------------------------------------------
// A handler is held in a std::any as the exact std::function type of its event; the setter
// answers false when the handler is of another type.
using TEventSetter = std::function<bool(TObject& target, const std::any& handler)>;
void RegisterEventProperty(const TClassInfo& cls, const char16_t* name, TEventSetter setter);
template <class C, class E>
void RegisterEvent(const char16_t* name, E C::*field) {
  RegisterEventProperty(C::StaticClass(), name, [field](TObject& target, const std::any& handler) {
    const E* value = std::any_cast<E>(&handler);
    if (value == nullptr) return false;
    static_cast<C&>(target).*field = *value;
    return true;
  });
}
// The nearest registration along the class chain, or null.
const TEventSetter* FindEventProperty(const TClassInfo& cls, std::u16string_view name);

// --- placing a component in the object it is written in ----------------------------------
// Answers true when it took the child (set its parent, added it to a menu, ...).
using TChildAdopter = bool (*)(TComponent* parent, TComponent* child);
// Later registrations are asked first.
void RegisterChildAdopter(TChildAdopter adopter);

// --- stored data: Name = {RESOURCE} or ( {A} {B} ) -----------------------------------------
// A property that is no published one but data the class stores (a picture's image, an
// image list's images); index counts the entries of a list from 0 (0 for a single value).
using TDataLoader = void (*)(TObject& target, TStream& data, int index);
void RegisterDefinedProperty(const TClassInfo& cls, const char16_t* name, TDataLoader loader);

// --- collections: < item ... end > ----------------------------------------------------------
struct TCollectionAccess {
  std::function<void(TObject& owner)> Clear;
  // The new item, whose properties are then read by name.
  std::function<TPersistent*(TObject& owner)> Add;
};
void RegisterCollection(const TClassInfo& cls, const char16_t* property, TCollectionAccess access);

// --- other modules ------------------------------------------------------------------------------
// Makes a form or data module's components nameable as Module.Component from other
// descriptions, and binds the references that waited for it.  The reader registers
// every root it reads; a module built in code registers itself.
void RegisterGlobalModule(TComponent* module);
TComponent* FindGlobalModule(std::u16string_view name);

// --- reading ------------------------------------------------------------------------------------
// Finds a method of the root by name as a handler (see TEventSetter); false when none.
using TMethodLookup = std::function<bool(const std::u16string& name, std::any& handler)>;

// Reads text into root (whose class must be the one the description names).  Raises
// EReadError naming source and line.
void ReadComponentText(TComponent* root, std::u16string_view text, const TMethodLookup& methods,
                       const std::u16string& source = u"description");
// For a root that was not created loading (not by TApplication::CreateForm): the Loaded() of
// everything it owns, as its creator would have called them.
void FinishReading(TComponent* root, bool rootWasLoading);
// The text of an RCDATA resource of the program (UTF-8); EReadError when there is none.
std::u16string ResourceText(const std::u16string& name);

// --- a form's own fields and methods, by name ----------------------------------------------
template <class Root>
struct TFormBinding {
  struct TField {
    const char16_t* Name;
    const TClassInfo* Class;
    std::function<void(Root&, TComponent*)> Bind;
  };
  struct TMethod {
    const char16_t* Name;
    std::function<std::any(Root&)> Make;
  };
  std::vector<TField> Fields;
  std::vector<TMethod> Methods;
};

template <class Root, class T>
typename TFormBinding<Root>::TField FormField(const char16_t* name, T* Root::*member) {
  return {name, &T::StaticClass(), [member](Root& root, TComponent* c) { root.*member = static_cast<T*>(c); }};
}
template <class Root, class... Args>
typename TFormBinding<Root>::TMethod FormMethod(const char16_t* name, void (Root::*method)(Args...)) {
  return {name, [method](Root& root) -> std::any {
            Root* self = &root;
            return std::function<void(Args...)>(
                [self, method](Args... args) { (self->*method)(std::forward<Args>(args)...); });
          }};
}
#define FORM_FIELD(Root, name) FormField<Root>(u## #name, &Root::name)
#define FORM_METHOD(Root, name) FormMethod<Root>(u## #name, &Root::name)

// Checks that every field names a component of the root of its class.
void BindFormField(TComponent* root, const char16_t* name, const TClassInfo& cls,
                   const std::function<void(TComponent*)>& bind);

// Reads the description in resource into root, then sets the root's fields.
template <class Root>
void ReadForm(Root* root, const std::u16string& resource, const TFormBinding<Root>& binding) {
  TMethodLookup methods = [root, &binding](const std::u16string& name, std::any& handler) {
    for (const auto& m : binding.Methods)
      if (name == m.Name) {
        handler = m.Make(*root);
        return true;
      }
    return false;
  };
  bool loading = root->IsLoading();
  ReadComponentText(root, ResourceText(resource), methods, resource);
  for (const auto& f : binding.Fields)
    BindFormField(root, f.Name, *f.Class, [&](TComponent* c) { f.Bind(*root, c); });
  FinishReading(root, loading);
}
