// What every site store promises, as one typed test suite: the test of each
// store instantiates it with a "place" class for that store, which gives a
// fresh store at a private place and writes raw values there:
//   std::unique_ptr<SiteStore> Open()   a new store on the place
//   bool Exists()                        whether anything was created
//   void WriteRawText(std::u16string_view units)  a text value, NULs kept
//   void WriteRawNonText(int i)          the i-th kind of value that is no text
//   static constexpr int kNonTextKinds
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "sitestore.h"

template <class Place>
class SiteStoreContract : public testing::Test {
 protected:
  Place place_;
};

TYPED_TEST_SUITE_P(SiteStoreContract);

// The message of the std::runtime_error that `action` raises.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "no error";
}

TYPED_TEST_P(SiteStoreContract, NothingStoredGivesNothingAndCreatesNothing) {
  EXPECT_EQ(this->place_.Open()->Load(), std::nullopt);
  EXPECT_FALSE(this->place_.Exists()) << "loading creates nothing";
}

TYPED_TEST_P(SiteStoreContract, SavedTextComesBackUnchanged) {
  for (std::u16string_view site :
       {u"abc", u"", u"\u7f51\u7ad9.\u4e2d\u56fd", u" a;b=c\\d\"e\u03a9\U0001F600 "}) {
    this->place_.Open()->Save(site);
    EXPECT_EQ(this->place_.Open()->Load(), std::u16string(site));
  }
}

TYPED_TEST_P(SiteStoreContract, TextEndsAtItsFirstNul) {
  this->place_.WriteRawText(std::u16string_view(u"ab\0cd", 5));
  EXPECT_EQ(this->place_.Open()->Load(), u"ab");
}

TYPED_TEST_P(SiteStoreContract, ValueThatIsNotTextIsRefusedUntilTextIsSaved) {
  for (int kind = 0; kind < TypeParam::kNonTextKinds; ++kind) {
    this->place_.WriteRawNonText(kind);
    EXPECT_EQ(ErrorOf([&] { this->place_.Open()->Load(); }), SiteStore::kInvalidHostType) << kind;
  }
  this->place_.Open()->Save(u"abc");
  EXPECT_EQ(this->place_.Open()->Load(), u"abc");
}

REGISTER_TYPED_TEST_SUITE_P(SiteStoreContract, NothingStoredGivesNothingAndCreatesNothing,
                            SavedTextComesBackUnchanged, TextEndsAtItsFirstNul,
                            ValueThatIsNotTextIsRefusedUntilTextIsSaved);
