/*
 * Reads a text form description into an existing root component: a lexer splits the text into
 * tokens and TReader walks the nested object ... end blocks, creating child components through
 * registered class factories, placing them through child adopters, and setting properties by name
 * through the property system. Event handlers are found through a method lookup passed in by the
 * caller, defined properties load their data from RCDATA resources, and collections are filled
 * item by item. Component references are collected and bound only after the whole text is read, so
 * a reference may name a component declared later; one into another module not yet registered
 * waits in a shared pending list until RegisterGlobalModule brings that module. All registries
 * live in one function-local static.
 */
#include "framework/forms/FormReader.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <utility>

#include "framework/controls/Control.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/core/Strings.h"
#include "framework/core/Unicode.h"
#include "framework/graphics/Colors.h"

// Called once, by Classes(), before the first look-up.
void RegisterStandardClasses();

namespace {

// --- registries ---------------------------------------------------------------------------

struct TEventEntry {
  // The class the entry was registered on; Nearest matches it against the class being read and its
  // ancestors.
  const TClassInfo* Class;
  std::u16string Name;
  TEventSetter Setter;
};
struct TDefinedEntry {
  const TClassInfo* Class;
  std::u16string Name;
  TDataLoader Loader;
};
struct TCollectionEntry {
  const TClassInfo* Class;
  std::u16string Property;
  TCollectionAccess Access;
};
struct TPendingReference {
  // Weak, so a target freed while waiting for its module is skipped.
  TWeakRef<TObject> Target;
  std::u16string Property;
  // Module and component name, split from the Module.Name written in the description.
  std::u16string Module, Name;
};

// Entries are appended in registration order; Nearest scans them newest first, so a later
// registration for the same class and name wins.
struct TRegistry {
  std::vector<std::pair<const TClassInfo*, TComponentFactory>> Classes;
  std::vector<TEventEntry> Events;
  std::vector<TChildAdopter> Adopters;
  std::vector<TDefinedEntry> Defined;
  std::vector<TCollectionEntry> Collections;
  // Weak references, so a freed module is passed over by look-ups and removed at the next
  // registration.
  std::vector<TWeakRef<TComponent>> Modules;
  std::vector<TPendingReference> Pending;
};

TRegistry& Registry() {
  // Built on first use, so registrations made from static initialisers in other files find it
  // ready.
  static TRegistry registry;
  return registry;
}

// The framework's own classes are registered before the first look-up.
TRegistry& Classes() {
  // The flag is set before the call so a look-up made during the standard registration does not
  // start it again; the Register functions use Registry() directly and so never trigger it.
  static bool standard = false;
  if (!standard) {
    standard = true;
    RegisterStandardClasses();
  }
  return Registry();
}

template <class Entry, class Match>
const Entry* Nearest(const std::vector<Entry>& entries, const TClassInfo& cls, Match match) {
  // The closer class wins over a newer entry: with an event registered on TControl and later on
  // TButton, a TButton subclass gets TButton's entry, since the walk reaches TButton before
  // TControl.
  for (const TClassInfo* c = &cls; c != nullptr; c = c->Parent())
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      if (match(*it, c)) return &*it;
  return nullptr;
}

const struct {
  const char16_t* Name;
  TCursor Value;
} kCursors[] = {
    {u"crDefault", crDefault}, {u"crNone", crNone},         {u"crArrow", crArrow},
    {u"crCross", crCross},     {u"crIBeam", crIBeam},       {u"crSizeNESW", crSizeNESW},
    {u"crSizeNS", crSizeNS},   {u"crSizeNWSE", crSizeNWSE}, {u"crSizeWE", crSizeWE},
    {u"crUpArrow", crUpArrow}, {u"crHourGlass", crHourGlass}, {u"crNo", crNo},
    {u"crAppStart", crAppStart}, {u"crHelp", crHelp},       {u"crHandPoint", crHandPoint},
    {u"crSizeAll", crSizeAll}, {u"crHSplit", crHSplit},     {u"crVSplit", crVSplit},
};

bool IdentToInteger(std::u16string_view ident, int64_t& value) {
  TColor color;
  // Colour names need the cl prefix and must parse as a colour; otherwise cursor names are
  // compared ignoring ASCII case, so crHandPoint gives crHandPoint. An unknown name returns false
  // and the caller reports an invalid value.
  if (ident.size() > 2 && ident.substr(0, 2) == u"cl" && TryStringToColor(ident, color)) {
    value = color;
    return true;
  }
  for (const auto& c : kCursors)
    if (SameTextAscii(c.Name, ident)) {
      value = c.Value;
      return true;
    }
  return false;
}

TComponent* ResolveIn(TComponent* module, std::u16string_view name) {
  // The module's own name refers to the module itself, not to a component it owns.
  if (SameTextAscii(module->Name(), name)) return module;
  return module->FindComponent(name);
}

bool Assign(TObject* target, const std::u16string& property, TComponent* value) {
  return SetObjectProp(target, property, value);
}

// --- tokens -------------------------------------------------------------------------------

enum class TTokenKind { End, Ident, String, Number, Symbol };

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  std::u16string Text;
  // The line on which the token starts, used in error messages.
  int Line = 1;
};

// ASCII letters only, so any other character outside a string becomes a one-character symbol
// token.
bool IsIdentStart(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool IsIdentPart(char16_t c) { return IsIdentStart(c) || (c >= u'0' && c <= u'9'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Keeps one token of lookahead; the constructor reads the first token so Current() is valid at
// once. text_ is a view, so the text must outlive the lexer.
class TLexer {
 public:
  TLexer(std::u16string_view text, const std::u16string& source) : text_(text), source_(source) { Next(); }

  const TToken& Current() const { return token_; }
  [[noreturn]] void Fail(const std::u16string& what) const { FailAt(token_.Line, what); }
  [[noreturn]] void FailAt(int line, const std::u16string& what) const {
    // Every error carries the source name and the line, as an EReadError.
    throw EReadError(source_ + u", line " + IntToStr(line) + u": " + what);
  }
  // Symbol tokens always hold exactly one character, so Text[0] exists.
  bool IsSymbol(char16_t c) const { return token_.Kind == TTokenKind::Symbol && token_.Text[0] == c; }
  bool IsWord(std::u16string_view word) const {
    return token_.Kind == TTokenKind::Ident && SameTextAscii(token_.Text, word);
  }
  void Expect(char16_t c) {
    if (!IsSymbol(c)) Fail(u"'" + std::u16string(1, c) + u"' expected but " + Describe() + u" found");
    Next();
  }
  std::u16string ExpectIdent(const char16_t* what) {
    if (token_.Kind != TTokenKind::Ident) Fail(std::u16string(what) + u" expected but " + Describe() + u" found");
    std::u16string text = token_.Text;
    Next();
    return text;
  }
  std::u16string Describe() const {
    switch (token_.Kind) {
      case TTokenKind::End: return u"the end of the text";
      case TTokenKind::String: return u"a string";
      default: return u"'" + token_.Text + u"'";
    }
  }

  void Next() {
    SkipBlanks();
    token_.Line = line_;
    token_.Text.clear();
    if (pos_ >= text_.size()) {
      token_.Kind = TTokenKind::End;
      return;
    }
    char16_t c = text_[pos_];
    if (IsIdentStart(c)) {
      // Qualified names (Font.Name, DMa.seachS) are one token.
      size_t start = pos_;
      // A dot joins the name only when a letter or underscore follows it, so Font.Name is one
      // token while a dot after a name with no letter next stays a separate symbol.
      while (pos_ < text_.size() && (IsIdentPart(text_[pos_]) ||
                                     (text_[pos_] == u'.' && pos_ + 1 < text_.size() && IsIdentStart(text_[pos_ + 1]))))
        ++pos_;
      token_.Kind = TTokenKind::Ident;
      token_.Text = std::u16string(text_.substr(start, pos_ - start));
    } else if (IsDigit(c) || (c == u'-' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1])) || c == u'$') {
      size_t start = pos_++;
      while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == u'.' ||
                                     (c == u'$' && IsIdentPart(text_[pos_]))))
        ++pos_;
      token_.Kind = TTokenKind::Number;
      token_.Text = std::u16string(text_.substr(start, pos_ - start));
    } else if (c == u'\'' || c == u'#') {
      token_.Kind = TTokenKind::String;
      ReadString();
    } else {
      token_.Kind = TTokenKind::Symbol;
      token_.Text = std::u16string(1, c);
      ++pos_;
    }
  }

 private:
  // Spaces, tabs, carriage returns, byte-order marks and // comments to the end of the line are
  // skipped; each newline advances the line count used in messages.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char16_t c = text_[pos_];
      if (c == u'\n') {
        ++line_;
        ++pos_;
      } else if (c == u' ' || c == u'\t' || c == u'\r' || c == 0xFEFF) {
        ++pos_;
      } else if (c == u'/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == u'/') {
        while (pos_ < text_.size() && text_[pos_] != u'\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // 'text' with '' for a quote, and #nn character codes, run together.
  void ReadString() {
    // Quoted parts and #codes may follow each other directly: 'It''s'#13#10'x' reads as It's, a
    // carriage return, a line feed and x, in one string token.
    while (pos_ < text_.size()) {
      if (text_[pos_] == u'\'') {
        ++pos_;
        for (;;) {
          // A quoted part may not run past the end of its line.
          if (pos_ >= text_.size() || text_[pos_] == u'\n') FailAt(line_, u"unterminated string");
          if (text_[pos_] == u'\'') {
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == u'\'') {
              token_.Text += u'\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          token_.Text += text_[pos_++];
        }
      } else if (text_[pos_] == u'#') {
        size_t start = ++pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
        int64_t code;
        // A code must be a decimal number from 0 to 0xFFFF, one UTF-16 unit.
        if (!TryStrToInt(text_.substr(start, pos_ - start), code) || code < 0 || code > 0xFFFF)
          FailAt(line_, u"bad character code");
        token_.Text += static_cast<char16_t>(code);
      } else {
        break;
      }
    }
  }

  std::u16string_view text_;
  std::u16string source_;
  size_t pos_ = 0;
  int line_ = 1;
  TToken token_;
};

// --- the reader ---------------------------------------------------------------------------

class TReader {
 public:
  // methods_ is held by reference, so the lookup must outlive the reader.
  TReader(TComponent* root, std::u16string_view text, const TMethodLookup& methods, const std::u16string& source)
      : root_(root), lex_(text, source), methods_(methods) {}

  // The text must start with object and end with the matching end; references are bound only after
  // everything has been read.
  void Read() {
    if (!lex_.IsWord(u"object")) lex_.Fail(u"'object' expected but " + lex_.Describe() + u" found");
    ReadObject(nullptr);
    if (lex_.Current().Kind != TTokenKind::End) lex_.Fail(u"text after the last 'end'");
    BindReferences();
  }

 private:
  struct TReference {
    TObject* Target;
    std::u16string Property;
    std::u16string Name;
    int Line;
  };

  // For the root block the class written must be the root's class or one of its ancestors, by
  // name. Every nested component is owned by the root whatever block it is written in, so names
  // must be unique across the root.
  void ReadObject(TComponent* enclosing) {
    int line = lex_.Current().Line;
    lex_.Next();  // object
    std::u16string name = lex_.ExpectIdent(u"a component name");
    lex_.Expect(u':');
    std::u16string className = lex_.ExpectIdent(u"a class name");
    TComponent* component;
    if (enclosing == nullptr) {
      if (!root_->ClassType().InheritsFrom(className))
        lex_.FailAt(line, u"the description is of a " + className + u", not of a " + root_->ClassName());
      component = root_;
      // A form that shares another's description (the about box reads the splash
      // window's) keeps the name it was given.
      if (component->Name().empty()) component->SetName(name);
    } else {
      TComponentFactory factory = FindComponentFactory(className);
      if (factory == nullptr) lex_.FailAt(line, u"class " + className + u" not found");
      // The duplicate check comes before the factory, so no half-made component is left behind.
      if (root_->FindComponent(name) != nullptr) lex_.FailAt(line, u"a component named " + name + u" already exists");
      component = factory(root_);
      component->SetName(name);
    }
    // The component goes into the object it is written in once its own properties are
    // set (a cool bar sizes a band to its control as it takes it), before its children.
    bool placed = enclosing == nullptr;
    auto place = [&] {
      if (!placed) Adopt(enclosing, component, line);
      placed = true;
    };
    for (;;) {
      if (lex_.IsWord(u"end")) {
        place();
        lex_.Next();
        return;
      }
      if (lex_.IsWord(u"object")) {
        place();
        ReadObject(component);
        continue;
      }
      if (lex_.Current().Kind != TTokenKind::Ident) lex_.Fail(u"a property, 'object' or 'end' expected but " + lex_.Describe() + u" found");
      ReadProperty(component);
    }
  }

  void Adopt(TComponent* parent, TComponent* child, int line) {
    // Adopters are tried newest first; the first that returns true has taken the child.
    const auto& adopters = Classes().Adopters;
    for (auto it = adopters.rbegin(); it != adopters.rend(); ++it)
      if ((*it)(parent, child)) return;
    // Non-visual components belong to the root alone.
    if (parent != root_) lex_.FailAt(line, u"a " + child->ClassName() + u" cannot be placed in a " + parent->ClassName());
  }

  void ReadProperty(TObject* object) {
    int line = lex_.Current().Line;
    std::u16string path = lex_.ExpectIdent(u"a property name");
    lex_.Expect(u'=');
    // Font.Name: the last part is set on the object the others lead to.
    TObject* target = object;
    size_t start = 0;
    for (size_t dot; (dot = path.find(u'.', start)) != std::u16string::npos; start = dot + 1) {
      std::u16string part = path.substr(start, dot - start);
      TObject* next = GetObjectProp(target, part);
      if (next == nullptr) lex_.FailAt(line, Describe(target) + u" has no object property " + part);
      target = next;
    }
    std::u16string name = path.substr(start);
    // A name starting with On goes to ReadEvent only when an event is registered for it; otherwise
    // it is tried as a defined or ordinary property.
    if (name.size() > 2 && SameTextAscii(name.substr(0, 2), u"On")) {
      if (const TEventSetter* setter = FindEventProperty(target->ClassType(), name)) {
        ReadEvent(target, name, *setter, line);
        return;
      }
    }
    // Defined properties are tried before published ones, so a defined property takes precedence
    // over a published one of the same name.
    const TDefinedEntry* defined = Nearest(Classes().Defined, target->ClassType(), [&](const auto& e, const TClassInfo* c) {
      return e.Class == c && SameTextAscii(e.Name, name);
    });
    if (defined != nullptr) {
      ReadData(target, *defined, line);
      return;
    }
    const TPropInfo* info = GetPropInfo(target, name);
    if (info == nullptr) lex_.FailAt(line, Describe(target) + u" has no property " + name);
    ReadValue(target, *info, line);
  }

  // {NAME}, or ( {A} {B} ... ).
  void ReadData(TObject* target, const TDefinedEntry& defined, int line) {
    // A single {NAME} loads with index 0; a list ( {A} {B} ) loads A at 0 and B at 1, and an empty
    // list loads nothing.
    if (!lex_.IsSymbol(u'(')) {
      LoadData(target, defined, ReadDataName(), 0, line);
      return;
    }
    lex_.Next();
    for (int index = 0; !lex_.IsSymbol(u')'); ++index) LoadData(target, defined, ReadDataName(), index, line);
    lex_.Next();
  }

  void ReadEvent(TObject* target, const std::u16string& name, const TEventSetter& setter, int line) {
    std::u16string method = lex_.ExpectIdent(u"a method name");
    std::any handler;
    // Fails when no lookup was given or the lookup does not know the name; a false from the setter
    // means the handler's type does not fit the event.
    if (!methods_ || !methods_(method, handler)) lex_.FailAt(line, u"method " + method + u" not found");
    if (!setter(*target, handler)) lex_.FailAt(line, u"method " + method + u" does not fit " + name);
  }

  void ReadValue(TObject* target, const TPropInfo& info, int line) {
    const TToken& t = lex_.Current();
    auto fail = [&] { lex_.FailAt(line, u"invalid value for " + info.Name + u": " + lex_.Describe()); };
    switch (info.Kind) {
      // Accepts a number, or a colour or cursor name through IdentToInteger; a property without an
      // ordinal writer fails even on a valid value.
      case TPropKind::Integer: {
        int64_t v;
        if (t.Kind == TTokenKind::Number) {
          if (!TryStrToInt(t.Text, v)) fail();
        } else if (t.Kind != TTokenKind::Ident || !IdentToInteger(t.Text, v)) {
          fail();
        }
        if (!info.WriteOrd) fail();
        info.WriteOrd(*target, v);
        lex_.Next();
        return;
      }
      case TPropKind::Enumeration:
        if (t.Kind != TTokenKind::Ident || !SetEnumProp(target, info.Name, t.Text)) fail();
        lex_.Next();
        return;
      case TPropKind::Set: {
        // Members are gathered into text for SetPropText: [biSystemMenu, biMinimize] becomes
        // [biSystemMenu,biMinimize].
        lex_.Expect(u'[');
        std::u16string text = u"[";
        while (!lex_.IsSymbol(u']')) {
          text += lex_.ExpectIdent(u"a set member");
          if (lex_.IsSymbol(u',')) {
            lex_.Next();
            text += u',';
          }
        }
        lex_.Next();
        if (!SetPropText(target, info.Name, text + u"]")) lex_.FailAt(line, u"invalid value for " + info.Name + u": " + text + u"]");
        return;
      }
      case TPropKind::Text: {
        // A number given for a text property is stored as written, so Caption = 123 sets the text
        // 123.
        if (t.Kind == TTokenKind::Number) {
          if (!SetStrProp(target, info.Name, t.Text)) fail();
          lex_.Next();
          return;
        }
        if (!SetStrProp(target, info.Name, ReadString(info))) fail();
        return;
      }
      case TPropKind::Object:
        ReadObjectValue(target, info, line);
        return;
    }
  }

  std::u16string ReadString(const TPropInfo& info) {
    std::u16string text;
    // Strings joined with + form one value, so 'abc' + 'def' gives abcdef even across lines.
    for (;;) {
      if (lex_.Current().Kind != TTokenKind::String) lex_.Fail(u"a string expected for " + info.Name + u" but " + lex_.Describe() + u" found");
      text += lex_.Current().Text;
      lex_.Next();
      if (!lex_.IsSymbol(u'+')) return text;
      lex_.Next();
    }
  }

  void ReadObjectValue(TObject* target, const TPropInfo& info, int line) {
    const TToken& t = lex_.Current();
    if (t.Kind == TTokenKind::Ident) {
      // nil clears the property at once; any other name is stored and bound after reading, so it
      // may refer to a component declared further down. The read-only check runs now so the error
      // shows this line.
      if (SameTextAscii(t.Text, u"nil")) {
        if (!SetObjectProp(target, info.Name, nullptr)) lex_.FailAt(line, info.Name + u" cannot be emptied");
      } else {
        if (!info.WriteObject) lex_.FailAt(line, info.Name + u" is read-only");
        references_.push_back({target, info.Name, t.Text, line});
      }
      lex_.Next();
      return;
    }
    TObject* value = info.ReadObject ? info.ReadObject(*target) : nullptr;
    // A <...> block fills a registered collection.
    if (lex_.IsSymbol(u'<')) {
      ReadCollection(target, info, line);
      return;
    }
    auto* lines = As<TStrings>(value);
    // A parenthesised list replaces every line of a string list; a single string or a joined
    // string sets its whole text.
    if (lines != nullptr && lex_.IsSymbol(u'(')) {
      lex_.Next();
      lines->Clear();
      while (!lex_.IsSymbol(u')')) {
        if (lex_.Current().Kind != TTokenKind::String) lex_.Fail(u"a string expected in " + info.Name + u" but " + lex_.Describe() + u" found");
        lines->Add(lex_.Current().Text);
        lex_.Next();
      }
      lex_.Next();
      return;
    }
    if (lines != nullptr && t.Kind == TTokenKind::String) {
      lines->SetText(ReadString(info));
      return;
    }
    lex_.FailAt(line, u"invalid value for " + info.Name + u": " + lex_.Describe());
  }

  std::u16string ReadDataName() {
    lex_.Expect(u'{');
    std::u16string name = lex_.ExpectIdent(u"a resource name");
    lex_.Expect(u'}');
    return name;
  }

  void LoadData(TObject* target, const TDefinedEntry& defined, const std::u16string& resource, int index, int line) {
    // The resource is looked up by name in the executable's own module, and its bytes are copied
    // into a memory stream that this method owns.
    HRSRC found = FindResourceW(nullptr, reinterpret_cast<LPCWSTR>(resource.c_str()), reinterpret_cast<LPCWSTR>(RT_RCDATA));
    if (found == nullptr) lex_.FailAt(line, u"resource " + resource + u" not found");
    auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, found)));
    TOwned<TMemoryStream> stream(new TMemoryStream);
    stream->Assign(std::vector<uint8_t>(bytes, bytes + SizeofResource(nullptr, found)));
    try {
      defined.Loader(*target, *stream, index);
    } catch (const Exception& e) {
      // Only the framework's Exception is rethrown as a read error naming the resource and line;
      // other exceptions pass through unchanged.
      lex_.FailAt(line, resource + u": " + e.Message());
    }
  }

  void ReadCollection(TObject* target, const TPropInfo& info, int line) {
    // The collection must be registered for the target's class or one of its ancestors; the
    // existing items are cleared before the first item is read.
    const TCollectionEntry* entry = Nearest(Classes().Collections, target->ClassType(), [&](const auto& e, const TClassInfo* c) {
      return e.Class == c && SameTextAscii(e.Property, info.Name);
    });
    if (entry == nullptr) lex_.FailAt(line, info.Name + u" is no collection");
    lex_.Next();  // <
    entry->Access.Clear(*target);
    while (!lex_.IsSymbol(u'>')) {
      if (!lex_.IsWord(u"item")) lex_.Fail(u"'item' expected but " + lex_.Describe() + u" found");
      lex_.Next();
      // Each item ... end adds one item and reads its properties with the same rules as a
      // component's, dotted names and events included.
      TPersistent* item = entry->Access.Add(*target);
      while (!lex_.IsWord(u"end")) {
        if (lex_.Current().Kind == TTokenKind::End) lex_.Fail(u"'end' of the item expected");
        ReadProperty(item);
      }
      lex_.Next();
    }
    lex_.Next();
  }

  void BindReferences() {
    for (const auto& r : references_) {
      size_t dot = r.Name.find(u'.');
      TComponent* value = nullptr;
      // A plain name is looked up as the root or one of its components, then as a global module of
      // that name.
      if (dot == std::u16string::npos) {
        value = ResolveIn(root_, r.Name);
        if (value == nullptr) value = FindGlobalModule(r.Name);
      } else {
        std::u16string module = r.Name.substr(0, dot), name = r.Name.substr(dot + 1);
        // With Module.Name, the root's own name reaches its components, a registered module
        // reaches itself or its components, and any other module defers the reference:
        // DataMod.Table1 waits until DataMod is registered.
        if (SameTextAscii(module, root_->Name())) {
          value = root_->FindComponent(name);
        } else if (TComponent* other = FindGlobalModule(module)) {
          value = ResolveIn(other, name);
        } else {
          // Bound when that module comes.
          Registry().Pending.push_back({TWeakRef<TObject>(r.Target), r.Property, module, name});
          continue;
        }
      }
      // A name that resolves to nothing fails with the line where the reference was written.
      if (value == nullptr) lex_.FailAt(r.Line, u"component " + r.Name + u" not found");
      if (!Assign(r.Target, r.Property, value))
        lex_.FailAt(r.Line, u"a " + value->ClassName() + u" (" + r.Name + u") does not fit " + r.Property);
    }
  }

  std::u16string Describe(TObject* object) const {
    // Named components read as Name (Class), anything else as a Class.
    if (auto* c = As<TComponent>(object); c != nullptr && !c->Name().empty()) return c->Name() + u" (" + c->ClassName() + u")";
    return u"a " + object->ClassName();
  }

  TComponent* root_;
  TLexer lex_;
  const TMethodLookup& methods_;
  std::vector<TReference> references_;
};

}  // namespace

// Registering a class again replaces its factory and keeps its place in the list.
void RegisterComponentClass(const TClassInfo& cls, TComponentFactory factory) {
  auto& classes = Registry().Classes;
  for (auto& c : classes)
    if (c.first == &cls) {
      c.second = factory;
      return;
    }
  classes.emplace_back(&cls, factory);
}

// Class names are compared ignoring ASCII case; the first match in registration order is returned,
// or null when none matches.
TComponentFactory FindComponentFactory(std::u16string_view className) {
  for (const auto& c : Classes().Classes)
    if (SameTextAscii(c.first->Name(), className)) return c.second;
  return nullptr;
}

void RegisterEventProperty(const TClassInfo& cls, const char16_t* name, TEventSetter setter) {
  // Appended; for the same class and name the later entry wins, as Nearest scans newest first.
  Registry().Events.push_back({&cls, name, std::move(setter)});
}

const TEventSetter* FindEventProperty(const TClassInfo& cls, std::u16string_view name) {
  const TEventEntry* e = Nearest(Classes().Events, cls, [&](const TEventEntry& entry, const TClassInfo* c) {
    return entry.Class == c && SameTextAscii(entry.Name, name);
  });
  return e != nullptr ? &e->Setter : nullptr;
}

void RegisterChildAdopter(TChildAdopter adopter) { Registry().Adopters.push_back(adopter); }

void RegisterDefinedProperty(const TClassInfo& cls, const char16_t* name, TDataLoader loader) {
  Registry().Defined.push_back({&cls, name, loader});
}

void RegisterCollection(const TClassInfo& cls, const char16_t* property, TCollectionAccess access) {
  Registry().Collections.push_back({&cls, property, std::move(access)});
}

TComponent* FindGlobalModule(std::u16string_view name) {
  for (const auto& m : Registry().Modules)
    if (TComponent* module = m.Get(); module != nullptr && SameTextAscii(module->Name(), name)) return module;
  return nullptr;
}

void RegisterGlobalModule(TComponent* module) {
  TRegistry& r = Registry();
  // Removes freed entries and any earlier registration of the same module before appending, so a
  // module is listed once.
  r.Modules.erase(std::remove_if(r.Modules.begin(), r.Modules.end(),
                                 [&](const TWeakRef<TComponent>& m) { return !m || m.Get() == module; }),
                  r.Modules.end());
  r.Modules.emplace_back(module);
  // A reference whose module came binds now; one whose owner has gone is dropped.
  std::vector<TPendingReference> waiting;
  // The pending list is taken out first so entries for other modules can be pushed back onto an
  // empty list while this one is walked.
  waiting.swap(r.Pending);
  for (auto& p : waiting) {
    TObject* target = p.Target.Get();
    if (target == nullptr) continue;
    if (!SameTextAscii(p.Module, module->Name())) {
      r.Pending.push_back(std::move(p));
      continue;
    }
    // Binding here raises no error: a name the module lacks or a value that does not fit the
    // property is passed over, and the entry is discarded either way.
    if (TComponent* value = ResolveIn(module, p.Name)) Assign(target, p.Property, value);
  }
}

void ReadComponentText(TComponent* root, std::u16string_view text, const TMethodLookup& methods,
                       const std::u16string& source) {
  // The loading scope spans the whole read; the root is registered only after a successful read,
  // which binds references left waiting for it by earlier reads.
  TLoadingScope loading;
  TReader(root, text, methods, source).Read();
  RegisterGlobalModule(root);
}

void FinishReading(TComponent* root, bool rootWasLoading) {
  // Finishes loading only when the root was not already loading before this read, leaving a nested
  // read to the outer one.
  if (!rootWasLoading) root->FinishLoading();
}

std::u16string ResourceText(const std::u16string& name) {
  HRSRC found = FindResourceW(nullptr, reinterpret_cast<LPCWSTR>(name.c_str()), reinterpret_cast<LPCWSTR>(RT_RCDATA));
  // A missing resource raises EReadError; the resource bytes are taken as UTF-8 and converted to
  // UTF-16.
  if (found == nullptr) throw EReadError(u"Resource " + name + u" not found");
  auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
  return Utf8ToUtf16(std::string_view(bytes, SizeofResource(nullptr, found)));
}

void BindFormField(TComponent* root, const char16_t* name, const TClassInfo& cls,
                   const std::function<void(TComponent*)>& bind) {
  // The component must exist under the root and be of the given class or a descendant before bind
  // receives it, so a mistyped field fails here with a message naming the class.
  TComponent* c = root->FindComponent(name);
  if (c == nullptr) throw EReadError(root->ClassName() + u"." + name + u": no component of that name");
  if (!c->InheritsFrom(cls))
    throw EReadError(root->ClassName() + u"." + name + u" is a " + c->ClassName() + u", not a " + cls.Name());
  bind(c);
}
