#pragma once
// Addresses of the system's web site, and handing an address to the user's default web
// browser through the shell.
#include <windows.h>

#include <string>
#include <string_view>

inline constexpr const char16_t* kSite = u"http://www.qinghe.example";
inline constexpr const char16_t* kForum = u"http://bbs.qinghe.example";
inline constexpr const char16_t* kStartPagePath = u"/cdindex.asp?v=090000";
inline constexpr const char16_t* kAdvertisementPath = u"/cdad.asp";
inline constexpr const char16_t* kHelpPath = u"/zd/help.asp";

// Only web and mail addresses may leave the program: "http:", "https:" or "mailto:"
// (any letter case) at the very start, and no control character anywhere.  A page's values
// are put in unescaped, so a link can name anything; file:, UNC and program paths and
// javascript: are not for the shell.
bool IsOutsideAddress(std::u16string_view address);

// ShellExecuteW(owner, default verb, address, SW_SHOW) for an outside address; anything
// else is dropped without a word.  The result is not examined.  Answers whether the address
// went to the shell.
bool OpenOutside(HWND owner, const std::u16string& address);
