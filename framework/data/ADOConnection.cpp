/*
 * Implements a connection component that turns its connection string into a database file path and
 * key, opens that file through TSqliteDatabase, and closes its registered queries before dropping
 * the database. While the owner is loading, Open and Connected only record the wish in
 * streamedConnected_, and Loaded opens afterwards. Execute and CountResultRows connect on demand,
 * even during loading. TADOQuery objects register and unregister themselves in dataSets_. Whether
 * db_ is set is the only test of being connected.
 */
#include "framework/data/ADOConnection.h"

#include <algorithm>

#include "framework/core/Exception.h"
#include "framework/core/Property.h"
#include "framework/core/Stream.h"
#include "framework/core/Unicode.h"
#include "framework/data/ADOQuery.h"
#include "framework/data/ConnectionString.h"
#include "framework/data/DatabaseError.h"
#include "framework/data/NativePath.h"
#include "framework/data/SqliteDatabase.h"

namespace {
// Compared, ignoring ASCII case, against the connection string's Provider value; any other
// provider is refused when connecting.
const char16_t kJetProvider[] = u"Microsoft.Jet.OLEDB.4.0";
// The connection string key whose value, converted to UTF-8, becomes the database key.
const char16_t kPasswordKey[] = u"Jet OLEDB:Database Password";
}  // namespace

// Provider has no setter, so it is read-only; each read derives it from the connection string.
IMPLEMENT_CLASS_WITH_PROPERTIES(TADOConnection) {
  p.Text(u"ConnectionString", &TADOConnection::ConnectionString, &TADOConnection::SetConnectionString);
  p.Text(u"Provider", &TADOConnection::Provider);
  p.Boolean(u"LoginPrompt", &TADOConnection::LoginPrompt, &TADOConnection::SetLoginPrompt);
  p.Enum<TConnectMode>(u"Mode", &TADOConnection::Mode, &TADOConnection::SetMode);
  p.Boolean(u"Connected", &TADOConnection::Connected, &TADOConnection::SetConnected);
}

TADOConnection::TADOConnection(TComponent* owner) : TComponent(owner) {}

TADOConnection::~TADOConnection() = default;

// Errors from closing during destruction go to HandleException instead of being thrown, so the
// base class's BeforeDestruction still runs.
void TADOConnection::BeforeDestruction() {
  try {
    Close();
  } catch (const std::exception& e) {
    HandleException(e);
  }
  TComponent::BeforeDestruction();
}

void TADOConnection::Loaded() {
  TComponent::Loaded();
  // The flag is cleared before opening, so it is false afterwards whether the open succeeds or
  // fails.
  if (!streamedConnected_) return;
  streamedConnected_ = false;
  // A data module goes on loading with the connection closed; the user sees why.
  try {
    Open();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TADOConnection::SetConnectionString(const std::u16string& text) {
  if (text == connectionString_) return;
  // The equality check comes first, so setting the same text is allowed even while connected; only
  // a real change of an open connection is refused.
  if (Connected()) throw EADOError(u"Operation is not allowed when the object is open.");
  connectionString_ = text;
}

std::u16string TADOConnection::Provider() const {
  try {
    // The string is parsed anew on each call; a string that fails to parse gives an empty provider
    // instead of an error.
    return TConnectionString::Parse(connectionString_).Value(u"Provider");
  } catch (const EADOError&) {
    return {};
  }
}

void TADOConnection::SetConnected(bool value) {
  // During loading the value is only remembered; Loaded applies it once all properties are read.
  if (IsLoading()) {
    streamedConnected_ = value;
    return;
  }
  if (value) Open();
  else Close();
}

void TADOConnection::Open() {
  if (IsLoading()) {
    streamedConnected_ = true;
    return;
  }
  Connect();
}

namespace {

struct TTarget {
  std::u16string FullPath;
  std::string Key;
};

// Checks run in order: provider present, provider equal to the expected name, data source present.
// Each failure raises EADOError with its own message; for example, a string with a Provider but no
// Data Source fails at the third check.
TTarget TargetOf(const std::u16string& connectionString) {
  TConnectionString settings = TConnectionString::Parse(connectionString);
  std::u16string provider = settings.Value(u"Provider");
  if (provider.empty()) throw EADOError(u"The connection string names no Provider.");
  if (!SameTextAscii(provider, kJetProvider))
    throw EADOError(u"Provider '" + provider + u"' cannot be found. It may not be properly installed.");
  std::u16string dataSource = settings.Value(u"Data Source");
  if (dataSource.empty()) throw EADOError(u"The connection string names no Data Source.");
  // Against the current directory, not the executable's folder.
  return {ExpandFileName(dataSource), Utf16ToUtf8(settings.Value(kPasswordKey))};
}

}  // namespace

// Static, so it can run before any connection object exists; it resolves the target the same way
// Connect does.
void TADOConnection::OpenAhead(const std::u16string& connectionString) {
  TTarget target;
  try {
    target = TargetOf(connectionString);
  } catch (const EADOError&) {
    return;  // the connection itself reports it
  }
  TSqliteDatabase::OpenAhead(target.FullPath, target.Key);
}

// Does nothing when already open. A parse or provider error propagates before db_ is set, so the
// connection stays closed, and AfterConnect fires only on a fresh open.
void TADOConnection::Connect() {
  if (db_ != nullptr) return;
  TTarget target = TargetOf(connectionString_);
  db_ = TSqliteDatabase::Open(target.FullPath, target.Key);
  if (AfterConnect) AfterConnect(this);
}

void TADOConnection::Close() {
  // Closing while loading also cancels an Open or Connected=true streamed earlier.
  if (IsLoading()) streamedConnected_ = false;
  if (db_ == nullptr) return;
  // Iterates a copy and rechecks membership, because closing one query may unregister it or other
  // queries from dataSets_.
  std::vector<TADOQuery*> dataSets = dataSets_;
  for (TADOQuery* q : dataSets)
    if (std::find(dataSets_.begin(), dataSets_.end(), q) != dataSets_.end()) q->Close();
  // The database is released only after every registered query still listed has been closed.
  db_.reset();
  if (AfterDisconnect) AfterDisconnect(this);
}

std::u16string TADOConnection::FileName() const { return db_ != nullptr ? db_->FileName() : std::u16string(); }

// at() raises std::out_of_range for an index outside 0..DataSetCount()-1; negative indexes are
// included, since they convert to huge size_t values.
TDataSet* TADOConnection::DataSets(int index) const { return dataSets_.at(static_cast<size_t>(index)); }

std::unique_ptr<TResultTable> TADOConnection::Execute(const std::u16string& sql) {
  // Also while loading: a query that opens before the connection's Loaded needs it now.
  Connect();
  // Connect raises when the string is unusable, so db_ is set by the time Query runs.
  return db_->Query(sql);
}

int64_t TADOConnection::CountResultRows(const std::u16string& sql) {
  Connect();
  return db_->CountRows(sql);
}

// Registering twice keeps a single entry; unregistering removes every occurrence.
void TADOConnection::RegisterDataSet(TADOQuery* dataSet) {
  if (std::find(dataSets_.begin(), dataSets_.end(), dataSet) == dataSets_.end())
    dataSets_.push_back(dataSet);
}

void TADOConnection::UnregisterDataSet(TADOQuery* dataSet) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), dataSet), dataSets_.end());
}
