// The Windows executables' own metadata, read back from quorlin-convert.exe as
// Windows reads it: the version record and the application manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The build supplies QUORLIN_CONVERT; make_preferred turns any '/' into '\' so the Win32 calls
// below get a native absolute path.
std::wstring Program() { return std::filesystem::absolute(QUORLIN_CONVERT).make_preferred().wstring(); }

std::wstring VersionString(const std::vector<BYTE>& info, const wchar_t* name) {
  wchar_t* text = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(info.data(), path.c_str(), reinterpret_cast<void**>(&text), &length)) return L"<none>";
  return std::wstring(text, length > 0 ? length - 1 : 0);
}

}  // namespace

TEST(Resources, VersionRecord) {
  const std::wstring program = Program();
  // Size first, then the record itself: a size of 0 means the executable carries no version
  // record.
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
  ASSERT_GT(size, 0u) << "no version record";
  std::vector<BYTE> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The high word holds the major number and the low word the minor, so 0x00010000 reads as 1 and
  // 0.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);  // 1.0
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);           // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0u);
  EXPECT_EQ(VersionString(info, L"FileDescription"), L"Quorlin");
  EXPECT_EQ(VersionString(info, L"ProductName"), L"Quorlin");
  EXPECT_EQ(VersionString(info, L"FileVersion"), L"1.0.0.0");
}

TEST(Resources, Manifest) {
  struct ModuleFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
  };
  // Loaded as a data file, so only its resources are mapped and none of its code runs; the deleter
  // frees the module on every exit, failed assertions included.
  const std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer> module(
      LoadLibraryExW(Program().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(module);
  // Type 24 is RT_MANIFEST, and id 1 is the manifest Windows applies to an executable.
  HRSRC resource = FindResourceW(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_TRUE(resource) << "no manifest";
  const char* data = static_cast<const char*>(LockResource(LoadResource(module.get(), resource)));
  // The resource is not NUL-terminated, so its length comes from SizeofResource. Each expected
  // part is then searched as a substring, so attribute order and whitespace elsewhere in the
  // manifest do not matter.
  const std::string manifest(data, SizeofResource(module.get(), resource));
  for (const char* part : {"<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
                           ">PerMonitorV2</dpiAwareness>",
                           "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
                           "<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>",
                           "{e2011457-1546-43c5-a5fe-008deee3d3f0}",    // Vista
                           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",    // 7
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",    // 8
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",    // 8.1
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})  // 10
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
}
