// The clipboard layout of copied messages: the bytes of a block against the columns of
// the layout, and the blocks read back: long names and point addresses whole, the
// control lines a new message makes anew dropped by their exact names.
#include "reader/msg_clip_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/msg_attrs.h"

namespace velmora {
namespace {

const std::string kRule(79, '\xC4');

ClipMsgHeader NetmailHeader() {
  ClipMsgHeader h;
  h.areaDescr = "Fido chat";
  h.ownAddr = "2:5020/1";
  h.areaTag = "CHAT";
  h.shownNum = 5;
  h.total = 120;
  h.attrText = "Pvt Loc ";
  h.fromName = "Ann Lee";
  h.origAddr = "2:5020/1042.12345";
  h.dateText = "12 Jan 98";
  h.timeText = "10:20";
  h.toName = "Bob";
  h.destAddr = "2:5020/9";
  h.subject = "Hello";
  return h;
}

TEST(ClipTextTest, WritesTheLayoutByItsColumnsWithCrLf) {
  const std::string want =
      "\xC4 Fido chat (2:5020/1) " + std::string(49, '\xC4') + " CHAT \xC4\r\n" +
      " Msg# : 5 of 120  " + std::string(27, ' ') + "Pvt Loc \r\n" +
      // The 17-character address reaches past column 60: one blank still follows it.
      " From : Ann Lee" + std::string(30, ' ') + "2:5020/1042.12345 12 Jan 98  10:20\r\n" +
      " To   : Bob" + std::string(34, ' ') + "2:5020/9\r\n" +
      " Subj : Hello\r\n" + kRule + "\r\n" +
      "Hi\r\n\r\n> quote\r\n\r\n\r\n";
  EXPECT_EQ(ClipMsgText(NetmailHeader(), {"Hi", "", "> quote"}), want);

  // The marked messages: " Msg# :" alone; outside netmail no destination.
  ClipMsgHeader h = NetmailHeader();
  h.shownNum = 0;
  h.destAddr.clear();
  h.origAddr = "2:5020/1";
  const std::string text = ClipMsgText(h, {});
  EXPECT_NE(text.find("\r\n Msg# :" + std::string(38, ' ') + "Pvt Loc \r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n From : Ann Lee" + std::string(30, ' ') + "2:5020/1" + std::string(7, ' ') +
                      "12 Jan 98  10:20\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n To   : Bob\r\n"), std::string::npos) << text;
}

TEST(ClipTextTest, ReadsBackWhatItWrote) {
  ClipMsgHeader a = NetmailHeader();
  a.fromName = "Alexander Konstantinopolsky-Verhovsk";  // 36 characters
  a.timeText = "23:59";
  a.attrText = "Rcv Snt Pvt Cra ";
  a.toName = "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2";
  a.destAddr = "2:5020/1042.12345";
  a.dateText = "01 \x94\x85\x82 03";
  ClipMsgHeader b = NetmailHeader();
  b.shownNum = 0;
  b.destAddr.clear();
  const std::string text = ClipMsgText(a, {"First", "\x01REPLYADDR ann@example.org", "", "> q"}) +
                           ClipMsgText(b, {"Second"});
  const std::vector<PastedMsg> msgs = ParseClipText(text);
  ASSERT_EQ(msgs.size(), 2u);
  const PastedMsg& m = msgs[0];
  EXPECT_EQ(m.from, a.fromName);
  EXPECT_EQ(AddrToStr(m.orig), "2:5020/1042.12345");
  EXPECT_EQ(m.to, a.toName);
  EXPECT_EQ(AddrToStr(m.dest), "2:5020/1042.12345");
  EXPECT_EQ(m.subject, "Hello");
  EXPECT_EQ(m.date, "02-01-03");
  EXPECT_EQ(m.time, "23:59");
  EXPECT_EQ(m.attrs, kAttrReceived | kAttrSent | kAttrPrivate | kAttrCrash);
  // The text as written, without the two empty lines that end every block.
  EXPECT_EQ(m.lines, (std::vector<std::string>{"First", "\x01REPLYADDR ann@example.org", "", "> q"}));
  EXPECT_EQ(msgs[1].from, "Ann Lee");
  EXPECT_EQ(msgs[1].date, "01-12-98");
  EXPECT_EQ(msgs[1].lines.front(), "Second");
}

TEST(ClipTextTest, DropsTheControlLinesOfANewMessageByTheirExactNames) {
  struct Case {
    std::string line;
    bool dropped;
  } cases[] = {
      {"\x01INTL 2:5020/9 2:5020/1", true}, {"\x01" "FMPT 7", true},
      {"\x01TOPT 3", true},                 {"\x01MSGID: 2:5020/1 12345678", true},
      {"\x01REPLY: 2:5020/2 87654321", true}, {"\x01PID: Other 1.0", true},
      {"\x01" "FLAGS IMM", true},            {"\x01REPLY", true},
      {"\x01REPLYADDR ann@example.org", false}, {"\x01REPLYTO 2:5020/2 UUCP", false},
      {"\x01PIDX: no", false},              {"\x01" "CHRS: CP866 2", false},
      {"INTL in the text", false},          {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDroppedPasteKludge(c.line), c.dropped) << c.line;
  std::vector<std::string> lines;
  for (const Case& c : cases) lines.push_back(c.line);
  const std::vector<PastedMsg> msgs = ParseClipText(ClipMsgText(NetmailHeader(), lines));
  ASSERT_EQ(msgs.size(), 1u);
  std::vector<std::string> kept;
  for (const Case& c : cases)
    if (!c.dropped) kept.push_back(c.line);
  kept.pop_back();  // the empty line is the text's last
  EXPECT_EQ(msgs[0].lines, kept);
}

TEST(ClipTextTest, GivesNothingForAForeignOrUnfinishedText) {
  const std::string block = ClipMsgText(NetmailHeader(), {"Hi"});
  const std::string header = block.substr(0, block.find(kRule + "\r\n") + kRule.size());
  const std::string cases[] = {
      "",
      "Just some text\r\nwith lines\r\n",
      "\r\n" + block,                      // the first line is the separator
      header,                               // a header with no line after its rule
      std::string("\0", 1) + block,         // the text ends at a 00h
  };
  for (const std::string& text : cases) EXPECT_TRUE(ParseClipText(text).empty()) << text;
  // A second header at the very end adds nothing; lines before the first header are not
  // a message; LF alone ends lines as well.
  std::string lf = block;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  EXPECT_EQ(ParseClipText(block + header).size(), 1u);
  EXPECT_EQ(ParseClipText(lf).size(), 1u);
}

}  // namespace
}  // namespace velmora
