// Forced in front of the BMP reader in the native fuzz build: what winegcc defines so
// that Wine's headers give the Windows types to a plain compiler.
#pragma once
#define __stdcall __attribute__((ms_abi))
#define __cdecl __stdcall
#define __int8 char
#define __int16 short
#define __int32 int
#define __int64 long
#define __declspec(x) __declspec_##x
#define __declspec_align(x) __attribute__((aligned(x)))
#define __declspec_allocate(x) __attribute__((section(x)))
#define __declspec_deprecated __attribute__((deprecated))
#define __declspec_dllimport __attribute__((dllimport))
#define __declspec_dllexport __attribute__((dllexport))
#define __declspec_naked __attribute__((naked))
#define __declspec_noinline __attribute__((noinline))
#define __declspec_noreturn __attribute__((noreturn))
#define __declspec_nothrow __attribute__((nothrow))
#define __declspec_novtable __attribute__(())
#define __declspec_selectany __attribute__((weak))
#define __declspec_thread __thread
