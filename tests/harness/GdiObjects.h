#pragma once
// The GDI objects the process holds, whoever made them (the framework's wrappers count only
// their own).  Wine answers GetGuiResources with 0, so there the count is read from the
// process's GDI handle table (the PEB's GdiSharedHandleTable, Wine's layout).
#include <windows.h>
#include <winternl.h>

#include <ntgdi.h>

inline int ProcessGdiObjects() {
  // GR_GDIOBJECTS is 0; Wine's headers do not name it.
  DWORD counted = GetGuiResources(GetCurrentProcess(), 0);
  if (counted != 0) return static_cast<int>(counted);
  auto* table = static_cast<const GDI_SHARED_MEMORY*>(NtCurrentTeb()->Peb->GdiSharedHandleTable);
  if (table == nullptr) return -1;
  int live = 0;
  for (const GDI_HANDLE_ENTRY& entry : table->Handles)
    if (entry.Type != 0 && !entry.StockFlag) ++live;
  return live;
}
