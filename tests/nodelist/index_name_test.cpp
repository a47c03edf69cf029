// Index-form names: surname first and back again, for any number of words, and the one
// fold under which the index is sorted and searched.
#include "nodelist/index_name.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace velmora {
namespace {

struct NameCase {
  const char* field;        // as written in the nodelist
  const char* index_form;   // IndexName
  const char* shown;        // FirstNameFirst of the index form: the field, '_' as blanks
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << '"' << c.field << '"'; }

class IndexNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(IndexNameTest, InverseGivesTheNameBackInItsOrder) {
  const NameCase& c = GetParam();
  EXPECT_EQ(IndexName(c.field), c.index_form);
  EXPECT_EQ(FirstNameFirst(c.index_form), c.shown);
  // The search key of the shown name is the index form again.
  EXPECT_EQ(LastWordFirst(c.shown), c.index_form);
}

INSTANTIATE_TEST_SUITE_P(
    Words, IndexNameTest,
    ::testing::Values(NameCase{"Sysop", "Sysop", "Sysop"},
                      NameCase{"John_Smith", "Smith John", "John Smith"},
                      NameCase{"A_B_C", "C A B", "A B C"},
                      NameCase{"Michiel_van_der_Vlist", "Vlist Michiel van der",
                               "Michiel van der Vlist"},
                      NameCase{"_Service", "Service ", " Service"},
                      NameCase{"Service_", " Service", "Service "},
                      NameCase{"_Jane_Doe_", "  Jane Doe", " Jane Doe "},
                      NameCase{"Ann Lee", "Lee Ann", "Ann Lee"}));

TEST(IndexNameTest, IndexNameAppliedTwiceIsNotTheInverse) {
  // The reason for FirstNameFirst: moving the last word again rotates further.
  EXPECT_EQ(IndexName(IndexName("Michiel_van_der_Vlist")), "der Vlist Michiel van");
  EXPECT_EQ(FirstNameFirst(IndexName("Michiel_van_der_Vlist")), "Michiel van der Vlist");
}

TEST(NameSortKeyTest, FoldsLatinAndCyrillicToUpperCaseOnly) {
  // a-z, а-п and р-я are raised; [ \ ] ^ _ ` and the pseudographics stay.
  EXPECT_EQ(NameSortKey("smith[a]^_`"), "SMITH[A]^_`");
  EXPECT_EQ(NameSortKey("\xa0\xaf\xe0\xef\xb0\xdf\xf1"), "\x80\x8f\x90\x9f\xb0\xdf\xf1");
  EXPECT_LT(CompareNameKeys("SMITH", "SMITHA"), 0);
  EXPECT_GT(CompareNameKeys("SMITH[", "SMITHZ"), 0);
  EXPECT_GT(CompareNameKeys("\xb0", "\x90"), 0);   // unsigned bytes
  EXPECT_EQ(CompareNameKeys("", ""), 0);
}

}  // namespace
}  // namespace velmora
