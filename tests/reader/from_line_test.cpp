// The From line of a header block read from its right end: long names and long point
// addresses shift nothing, and only a line with too few words falls back to the columns.
#include "reader/from_line.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

struct Case {
  std::string line;
  FromLineFields want;
};

void ExpectFields(const std::string& line, const FromLineFields& want) {
  SCOPED_TRACE(line);
  const FromLineFields f = ReadFromLine(line);
  EXPECT_EQ(f.name, want.name);
  EXPECT_EQ(f.address, want.address);
  EXPECT_EQ(f.date, want.date);
  EXPECT_EQ(f.time, want.time);
}

TEST(FromLineTest, ReadsFromTheRightEnd) {
  const Case cases[] = {
      // The layout as written: name padded to column 45, address to column 61.
      {" From : Ann Lee                             2:5020/1042     12 Jan 98  10:20",
       {"Ann Lee", "2:5020/1042", "12 Jan 98", "10:20"}},
      // A 17-character point address pushes the date one column on.
      {" From : Ann Lee                             2:5020/1042.12345  12 Jan 98  10:20",
       {"Ann Lee", "2:5020/1042.12345", "12 Jan 98", "10:20"}},
      // A 36-character name leaves a single blank before the address.
      {" From : Alexander Konstantinopolsky-Verhovsk 2:5020/1042.12345 01 Feb 03  23:59",
       {"Alexander Konstantinopolsky-Verhovsk", "2:5020/1042.12345", "01 Feb 03", "23:59"}},
      // A name longer than its columns, inner double blanks kept.
      {" From : Mary  Anne de la Cruz-Fernandez y Lopez 1:2/3 31 Dec 99  00:01",
       {"Mary  Anne de la Cruz-Fernandez y Lopez", "1:2/3", "31 Dec 99", "00:01"}},
      // Seconds go, a one-digit hour gets its 0, blanks inside the date close up.
      {" From : Bob   2:5020/1  5  Mar  04   8:05:59",
       {"Bob", "2:5020/1", "5 Mar 04", "08:05"}},
      // CP866 month name.
      {" From : \x88\xA2\xA0\xAD 2:5020/1 12 \x9F\x8D\x82 98  10:20",
       {"\x88\xA2\xA0\xAD", "2:5020/1", "12 \x9F\x8D\x82 98", "10:20"}},
      // An empty name: the address is still the fifth word from the end.
      {" From : 2:5020/1 12 Jan 98  10:20", {"", "2:5020/1", "12 Jan 98", "10:20"}},
  };
  for (const Case& c : cases) ExpectFields(c.line, c.want);
}

TEST(FromLineTest, FallsBackToColumnsWithTooFewWords) {
  const Case cases[] = {
      // No date at all: four words, the last one no time.
      {" From : Anna Maria de Souza                 2:5020/1",
       {"Anna Maria de Souza", "2:5020/1", "", ""}},
      // A two-word date.
      {" From : Ann                                 2:5020/1        Jan98  10:20:30",
       {"Ann", "2:5020/1", "Jan98", "10:20"}},
      // The columns cut the name at 36 characters and remove blanks in the address.
      {" From : Ann                                 2:50 20/1",
       {"Ann", "2:5020/1", "", ""}},
      {" From : ", {"", "", "", ""}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) ExpectFields(c.line, c.want);
}

}  // namespace
}  // namespace velmora
