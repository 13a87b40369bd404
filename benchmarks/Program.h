#pragma once
// The program's main window and data module, made for a benchmark over the real database
// (dll/kestlib.dll below the current directory, as ./bench runs it).  Errors and prompts go
// to standard error and set failed.
#include <cstdio>
#include <string>

#include "app/DMa.h"
#include "app/Form1.h"
#include "framework/core/Exception.h"
#include "framework/core/Unicode.h"
#include "framework/forms/Application.h"

// Answers false, having said why, when the database could not be opened.
inline bool MakeProgram(bool& failed) {
  new TApplication(nullptr);
  Application->OnException = [&failed](TObject*, const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", Utf16ToUtf8(ExceptionText(e)).c_str());
    failed = true;
  };
  Application->CreateForm(Form1);
  Form1->OnPrompt = [&failed](const std::u16string& text) {
    std::fprintf(stderr, "prompt: %s\n", Utf16ToUtf8(text).c_str());
    failed = true;
  };
  Application->CreateForm(DMa);
  if (!DMa->db->Connected()) {
    std::fprintf(stderr, "no database (dll/kestlib.dll below the current directory)\n");
    return false;
  }
  return true;
}
