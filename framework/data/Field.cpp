/*
 * Implements field objects that read one column of their data set's current or display record and
 * convert the raw cell value to text, integer or float. The data set binds a field by setting
 * dataSet_ and column_; while unbound or unmatched (column_ -1), reads answer null or empty. The
 * lower part maps a result column to a field type: first by a rowid alias, then by substrings of
 * the declared type, then by the kind of the column's first value. CreateField builds the matching
 * field class.
 */
#include "framework/data/Field.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/core/Unicode.h"
#include "framework/data/DataSet.h"
#include "framework/data/DatabaseError.h"

IMPLEMENT_CLASS_WITH_PROPERTIES(TField) {
  p.Text(u"FieldName", &TField::FieldName, &TField::SetFieldName);
  p.Object<TDataSet>(u"DataSet", &TField::DataSet, &TField::SetDataSet);
  p.Integer(u"Size", &TField::Size, &TField::SetSize);
  p.Enum<TFieldType>(u"DataType", &TField::DataType);
  p.Boolean(u"ReadOnly", &TField::ReadOnly, &TField::SetReadOnly);
  p.Boolean(u"Visible", &TField::Visible, &TField::SetVisible);
  p.Text(u"DisplayLabel", &TField::DisplayLabel, &TField::SetDisplayLabel);
}
IMPLEMENT_CLASS(TIntegerField)
IMPLEMENT_CLASS(TAutoIncField)
IMPLEMENT_CLASS(TFloatField)
IMPLEMENT_CLASS(TWideStringField)
IMPLEMENT_CLASS(TBlobField)
IMPLEMENT_CLASS(TMemoField)

TField::TField(TComponent* owner, TFieldType type, int size)
    : TComponent(owner), dataType_(type), size_(size) {}

// Auto-increment fields start read-only.
TAutoIncField::TAutoIncField(TComponent* owner) : TIntegerField(owner, TFieldType::ftAutoInc) {
  SetReadOnly(true);
}

// Detaches from the data set, so it drops this field from its lists before the field goes.
void TField::BeforeDestruction() {
  if (dataSet_ != nullptr) dataSet_->RemoveField(this);
  TComponent::BeforeDestruction();
}

// All checks run before anything changes. The new data set must be closed and free of the name,
// and the old one must be closed too; only then is the field moved.
void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (isDefault_) throw EDatabaseError(u"A field made from a result stays with its data set");
  if (dataSet != nullptr) {
    dataSet->CheckInactive();
    dataSet->CheckFieldName(this, fieldName_);
  }
  if (dataSet_ != nullptr) {
    dataSet_->CheckInactive();
    dataSet_->RemoveField(this);
  }
  if (dataSet != nullptr) dataSet->AddField(this);
}

void TField::SetFieldName(const std::u16string& name) {
  if (name == fieldName_) return;
  if (isDefault_) throw EDatabaseError(u"A field made from a result keeps its column's name");
  if (dataSet_ != nullptr) {
    dataSet_->CheckInactive();
    dataSet_->CheckFieldName(this, name);
  }
  fieldName_ = name;
}

void TField::SetSize(int size) {
  if (size == size_) return;
  if (dataSet_ != nullptr) dataSet_->CheckInactive();
  // The closed check comes before the size check, so an open data set is reported first.
  if (size < 0) throw EDatabaseError(Name() + u": Invalid field size " + IntToStr(size));
  size_ = size;
}

int TField::Index() const {
  if (dataSet_ == nullptr) return -1;
  const auto& list = dataSet_->FieldList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return static_cast<int>(i);
  return -1;
}

// Reads the display record while a TDisplayRecord scope is alive, and the cursor row otherwise; a
// closed data set yields null through CellValue.
TCellValue TField::Value() const {
  if (dataSet_ == nullptr || column_ < 0) return {};
  return dataSet_->CellValue(dataSet_->FieldRow(), column_);
}

namespace {

std::u16string CellText(const TCellValue& v) {
  switch (v.Kind) {
    case TValueKind::Null:
      return {};
    case TValueKind::Integer:
      return IntToStr(v.Integer);
    case TValueKind::Float:
      return FloatToText(v.Float);
    case TValueKind::Text:
      return Utf8ToUtf16(v.Bytes);
    case TValueKind::Blob: {
      std::u16string out;
      out.reserve(v.Bytes.size());
      // Each byte becomes one UTF-16 unit of the same value (0..255), so a blob shows as Latin-1
      // text instead of being decoded as UTF-8.
      for (char c : v.Bytes) out.push_back(static_cast<unsigned char>(c));
      return out;
    }
  }
  return {};
}

std::string_view TrimBytes(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool TField::IsNull() const { return Value().IsNull(); }

std::u16string TField::AsString() const { return CellText(Value()); }

// Reads record recNo (1-based) directly, ignoring the cursor and any display record.
std::u16string TField::AsStringAt(int recNo) const {
  if (dataSet_ == nullptr || column_ < 0) return {};
  return CellText(dataSet_->CellValue(recNo - 1, column_));
}

int64_t TField::AsInteger() const {
  TCellValue v = Value();
  switch (v.Kind) {
    case TValueKind::Null:
      return 0;
    case TValueKind::Integer:
      return v.Integer;
    case TValueKind::Float:
      // The bound keeps the rounded value inside int64 range; out-of-range, infinite or NaN floats
      // fall through to the conversion error. nearbyint rounds in the current rounding mode, by
      // default to even, so 2.5 gives 2.
      if (std::isfinite(v.Float) && std::fabs(v.Float) < 9.2e18)
        return static_cast<int64_t>(std::nearbyint(v.Float));
      break;
    case TValueKind::Text: {
      int64_t n = 0;
      // The text is trimmed before parsing, so " 42 " gives 42.
      if (TryStrToInt(Trim(Utf8ToUtf16(v.Bytes)), n)) return n;
      break;
    }
    case TValueKind::Blob:
      break;
  }
  throw EConvertError(u"'" + CellText(v) + u"' is not a valid integer value");
}

double TField::AsFloat() const {
  TCellValue v = Value();
  switch (v.Kind) {
    case TValueKind::Null:
      return 0;
    case TValueKind::Integer:
      return static_cast<double>(v.Integer);
    case TValueKind::Float:
      return v.Float;
    case TValueKind::Text: {
      // Only spaces and tabs are trimmed, and the whole rest must parse: "3.5x" and "" both raise.
      std::string_view s = TrimBytes(v.Bytes);
      double d = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
      if (!s.empty() && ec == std::errc() && end == s.data() + s.size()) return d;
      break;
    }
    case TValueKind::Blob:
      break;
  }
  throw EConvertError(u"'" + CellText(v) + u"' is not a valid floating point value");
}

std::u16string FloatToText(double value) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  // Zero, negative zero included, prints as "0" with no sign.
  if (value == 0) return u"0";
  char buffer[64];
  // Uses 15 significant digits in general format; a failed conversion leaves the text empty.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // "1e+20" -> "1E20", "1.5e-07" -> "1.5E-7", as number text is written in the UI.
  size_t e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    // Example: exponent "-07" has its first digit at index 2, giving "E-7"; an exponent made only
    // of signs and zeros gives "0".
    size_t digits = exponent.find_first_not_of("+-0");
    text = mantissa + "E" + (negative ? "-" : "") +
           (digits == std::string::npos ? "0" : exponent.substr(digits));
  }
  return Utf8ToUtf16(text);
}

// Unknown and wide-string types both fall through to a wide-string field.
TField* CreateField(TFieldType type, TComponent* owner) {
  switch (type) {
    case TFieldType::ftInteger:
      return new TIntegerField(owner);
    case TFieldType::ftAutoInc:
      return new TAutoIncField(owner);
    case TFieldType::ftFloat:
      return new TFloatField(owner);
    case TFieldType::ftMemo:
      return new TMemoField(owner);
    case TFieldType::ftBlob:
      return new TBlobField(owner);
    case TFieldType::ftWideString:
    case TFieldType::ftUnknown:
      break;
  }
  return new TWideStringField(owner);
}

namespace {

struct TTypeRule {
  const char16_t* Part;  // found anywhere in the upper-cased declared type
  TFieldType Type;
};

// Checked in order, as SQLite picks a column's affinity: "INT" anywhere is an
// integer; long text kinds come before the short ones whose names they contain.
const TTypeRule kTypeRules[] = {
    {u"COUNTER", TFieldType::ftAutoInc},  {u"AUTOINCREMENT", TFieldType::ftAutoInc},
    {u"INT", TFieldType::ftInteger},      {u"MEMO", TFieldType::ftMemo},
    {u"LONGTEXT", TFieldType::ftMemo},    {u"LONGCHAR", TFieldType::ftMemo},
    {u"NTEXT", TFieldType::ftMemo},       {u"CLOB", TFieldType::ftMemo},
    {u"CHAR", TFieldType::ftWideString},  {u"TEXT", TFieldType::ftWideString},
    {u"STRING", TFieldType::ftWideString}, {u"BLOB", TFieldType::ftBlob},
    {u"BINARY", TFieldType::ftBlob},      {u"IMAGE", TFieldType::ftBlob},
    {u"REAL", TFieldType::ftFloat},       {u"FLOA", TFieldType::ftFloat},
    {u"DOUB", TFieldType::ftFloat},       {u"NUMERIC", TFieldType::ftFloat},
    {u"DECIMAL", TFieldType::ftFloat},    {u"CURRENCY", TFieldType::ftFloat},
    {u"MONEY", TFieldType::ftFloat},
};

// Jet's default text size when a declaration gives none.
constexpr int kDefaultTextSize = 255;

// Example: "VARCHAR(50)" gives 50, and "DECIMAL(10,2)" reads up to the comma and gives 10. No
// parenthesis, unparsable text, zero, a negative number or more than 2^30 gives 255.
int DeclaredSize(const std::u16string& declared) {
  size_t open = declared.find(u'(');
  if (open == std::u16string::npos) return kDefaultTextSize;
  int64_t n = 0;
  size_t close = declared.find_first_of(u",)", open + 1);
  if (close == std::u16string::npos || !TryStrToInt(Trim(declared.substr(open + 1, close - open - 1)), n) ||
      n <= 0 || n > 1 << 30)
    return kDefaultTextSize;
  return static_cast<int>(n);
}

}  // namespace

TFieldType FieldTypeForColumn(const TResultTable& result, int column, int& size) {
  const TResultColumn& col = result.Column(column);
  size = 0;
  // A rowid alias column is auto-increment whatever its declared type.
  if (col.RowIdAlias) return TFieldType::ftAutoInc;
  std::u16string declared = UpperAscii(col.DeclaredType);
  if (!declared.empty()) {
    // The first rule whose part appears wins. For example, "NVARCHAR(40)" contains CHAR and gives
    // a wide string of size 40, while "POINT" contains INT and becomes an integer.
    for (const TTypeRule& rule : kTypeRules) {
      if (declared.find(rule.Part) == std::u16string::npos) continue;
      // Only wide-string types get a size here; the others keep 0.
      if (rule.Type == TFieldType::ftWideString) size = DeclaredSize(declared);
      return rule.Type;
    }
  }
  // With no declared type or no matching rule, the first value's kind decides; text or null gives
  // a wide string of size 255.
  switch (result.FirstValueKind(column)) {
    case TValueKind::Integer:
      return TFieldType::ftInteger;
    case TValueKind::Float:
      return TFieldType::ftFloat;
    case TValueKind::Blob:
      return TFieldType::ftBlob;
    case TValueKind::Text:
    case TValueKind::Null:
      break;
  }
  size = kDefaultTextSize;
  return TFieldType::ftWideString;
}
