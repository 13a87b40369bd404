#pragma once
// What the data-aware control tests share: the database: made once per program, plain (no
// key to derive), with a connection that stays open.  The large table of 600,000
// records is made on first use by the engine itself, in about a second.
#include <windows.h>

#include <string>

#include "framework/core/Component.h"
#include "framework/data/ADOQuery.h"
#include "framework/data/DataSource.h"

// chars: 23 records, id 1..23, name the characters of kCharNames in order.
// words: 40 records, id 1..40, word "w01".."w40", spell "s01".."s40", note a two-line memo.
extern const char16_t kCharNames[];
constexpr int kBigCount = 600000;

// A query on the shared connection (the large table's when big), owned by owner, with
// sql as its one line; closed.
TADOQuery* NewQuery(TComponent* owner, const std::u16string& sql, bool big = false);
// A data source owned by owner over dataSet.
TDataSource* NewSource(TComponent* owner, TDataSet* dataSet);

// A window's vertical scroll bar as the platform keeps it.
SCROLLINFO VerticalScrollInfo(HWND window);
