// The shared display-line wrapper of every message-base format: one GetLine contract with a
// per-format policy for TAB, soft CR (8Dh), NUL and the first character of a line.
//
//   BufferTextCursor cursor(text);
//   LineWrapState state{.wrapped = false, .show_kludges = false};
//   WrapResult r = WrapLine(cursor, 79, kJamWrapPolicy, 8, state);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Reads the raw bytes of one message text. Positions are opaque to the wrapper: it only
// hands back a value that Tell gave, to re-read what did not fit on a line.
class TextCursor {
 public:
  virtual ~TextCursor() = default;
  virtual bool AtEnd() = 0;
  // The next byte; called only when AtEnd is false.
  virtual uint8_t Take() = 0;
  virtual uint64_t Tell() = 0;
  virtual void SeekTo(uint64_t pos) = 0;
};

// A cursor over a text held in memory (the in-memory base, and formats that load a
// message's text whole). WrapLine reads one of exactly this class by plain indexing,
// without a call per byte.
class BufferTextCursor : public TextCursor {
 public:
  BufferTextCursor() = default;
  explicit BufferTextCursor(std::string_view text) : text_(text) {}
  void Reset(std::string_view text) { text_ = text; pos_ = 0; }
  std::string_view text() const { return text_; }
  size_t pos() const { return pos_; }
  bool AtEnd() override { return pos_ >= text_.size(); }
  uint8_t Take() override { return static_cast<uint8_t>(text_[pos_++]); }
  uint64_t Tell() override { return pos_; }
  void SeekTo(uint64_t pos) override { pos_ = pos < text_.size() ? pos : text_.size(); }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// How one format treats the special bytes of a text while it wraps lines.
struct WrapPolicy {
  enum class Tab : uint8_t {
    kBlank,   // a TAB is one blank and then counts as a blank (a wrap point)
    kExpand,  // the first character of a line: one blank; later: TabSize blanks; never a
              // wrap point
  };
  enum class Byte : uint8_t {
    kAppend,   // the byte is part of the line
    kSkip,     // the byte is dropped
    kEndText,  // the byte ends the text: it is left unread and the line ends before it
  };
  Tab tab = Tab::kBlank;
  Byte soft_cr = Byte::kAppend;  // 8Dh
  Byte nul = Byte::kAppend;      // 00h
  int max_len_cap = 255;         // MaxLen is cut to this (the *.MSG format reads 254)
};

// The per-format columns of the wrapping table.
inline constexpr WrapPolicy kHudsonWrapPolicy{WrapPolicy::Tab::kBlank,
                                              WrapPolicy::Byte::kSkip,
                                              WrapPolicy::Byte::kAppend, 255};
inline constexpr WrapPolicy kJamWrapPolicy{WrapPolicy::Tab::kExpand,
                                           WrapPolicy::Byte::kAppend,
                                           WrapPolicy::Byte::kSkip, 255};
inline constexpr WrapPolicy kMsgDirWrapPolicy{WrapPolicy::Tab::kExpand,
                                              WrapPolicy::Byte::kAppend,
                                              WrapPolicy::Byte::kSkip, 254};
inline constexpr WrapPolicy kSquishWrapPolicy{WrapPolicy::Tab::kExpand,
                                              WrapPolicy::Byte::kAppend,
                                              WrapPolicy::Byte::kEndText, 255};

// The state GetLine keeps between lines of one text.
struct LineWrapState {
  bool wrapped = false;       // LastLineWrapped: the previous line did not end at a CR
  bool show_kludges = false;  // ShowKludges: kludge lines are wrapped like text
};

// What the wrapper saw while it took one line, beside the line's text.
struct WrapFlags {
  bool took_any = false;    // at least one byte of the text was read for this line
  bool hit_end_byte = false;  // the line stopped at a byte the policy treats as the end
};

struct WrapResult {
  std::string line;
  bool took_any = false;
  bool hit_end_byte = false;
};

// One display line of at most max_len characters (see the contract in msgbase.h, GetLine).
// Does not apply the character-set translation; MsgBase::WrapLine does.
WrapResult WrapLine(TextCursor& text, int max_len, const WrapPolicy& policy, int tab_size,
                    LineWrapState& state);
// The same over a text held whole in memory, from `pos` (moved past what was read).
WrapResult WrapLine(std::string_view text, size_t& pos, int max_len, const WrapPolicy& policy,
                    int tab_size, LineWrapState& state);
// The same lines written into `line` (replacing what it held, its buffer reused), so a
// walk over a text allocates nothing per line.
WrapFlags WrapLineInto(TextCursor& text, int max_len, const WrapPolicy& policy, int tab_size,
                       LineWrapState& state, std::string& line);
WrapFlags WrapLineInto(std::string_view text, size_t& pos, int max_len,
                       const WrapPolicy& policy, int tab_size, LineWrapState& state,
                       std::string& line);

}  // namespace velmora
