// The character-set rules of MsgBase and the shared GetLine: every header field and text
// line passes through here on its way in or out of a base.
#include "msgbase/msgbase.h"

#include "core/xlat.h"
#include "msgbase/text_settings.h"

namespace velmora {
namespace {

constexpr std::string_view kChrsTag = "\x01" "CHRS";
constexpr size_t kChrsValueStart = 7;  // after ^A, "CHRS", the colon and one blank
constexpr size_t kFieldLimit = 255;

// The set named by a CHRS value: "CP866 2" names CP866, "LATIN-1" is taken whole.
std::string CharsetOfChrs(std::string_view line) {
  std::string value(line.size() > kChrsValueStart ? line.substr(kChrsValueStart) : "");
  const size_t blank = value.rfind(' ');
  if (blank != std::string::npos) value.resize(blank);
  if (value.size() > kFieldLimit) value.resize(kFieldLimit);
  return value;
}

// A kludge line: when it is a CHRS line, the message's set is its value.
void TakeChrsLine(std::string_view line, std::string& charset) {
  if (line.starts_with(kChrsTag)) charset = CharsetOfChrs(line);
}

// TranslateLine's rules, inline in the wrapping steps below. Most lines are no kludge
// line: their first byte answers. Where no table applies (the local set not
// configured, or the message already in it) the line is left as it is without asking
// the tables.
inline void TranslateWith(std::string& line, std::string& charset,
                          const MsgTextSettings& settings) {
  if (!line.empty() && line[0] == kChrsTag[0]) TakeChrsLine(line, charset);
  if (charset.empty() && !settings.XlatImport.empty()) charset = settings.XlatImport;
  const std::string& to = settings.XlatLocalSet;
  if (XlatTables::MayRecode(charset, to)) SharedXlat().XlatInPlace(line, charset, to);
}

}  // namespace

void MsgBase::TranslateLine(std::string& line) { TranslateWith(line, MsgCharset, text_settings_); }

void MsgBase::TranslateLine(std::string& line, const MsgTextSettings& settings) {
  TranslateWith(line, MsgCharset, settings);
}

// Both take the tables only where a table applies (as XlatHeaderStr would).
std::string MsgBase::ToLocal(std::string_view field) {
  if (MsgCharset.empty() && !text_settings_.XlatImport.empty()) {
    MsgCharset = text_settings_.XlatImport;
  }
  const std::string& to = text_settings_.XlatLocalSet;
  if (!XlatTables::MayRecode(MsgCharset, to)) return std::string(field);
  return SharedXlat().XlatHeaderStr(field, MsgCharset, to);
}

std::string MsgBase::ToExport(std::string_view text) const {
  const std::string& from = text_settings_.XlatLocalSet;
  const std::string& to = text_settings_.XlatExport;
  if (!XlatTables::MayRecode(from, to)) return std::string(text);
  return SharedXlat().XlatHeaderStr(text, from, to);
}

std::string MsgBase::CutField(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

WrapResult MsgBase::WrapLineEx(TextCursor& text, int32_t max_len, const WrapPolicy& policy) {
  WrapResult result;
  const WrapFlags seen = WrapLineInto(text, max_len, policy, result.line);
  result.took_any = seen.took_any;
  result.hit_end_byte = seen.hit_end_byte;
  return result;
}

std::string MsgBase::WrapLine(TextCursor& text, int32_t max_len, const WrapPolicy& policy) {
  std::string line;
  (void)WrapLineInto(text, max_len, policy, line);
  return line;
}

std::string MsgBase::WrapLine(std::string_view text, size_t& pos, int32_t max_len,
                              const WrapPolicy& policy) {
  std::string line;
  WrapLineInto(text, pos, max_len, policy, line);
  return line;
}

WrapFlags MsgBase::WrapLineInto(TextCursor& text, int32_t max_len, const WrapPolicy& policy,
                                std::string& line) {
  LineWrapState state{.wrapped = LastLineWrapped, .show_kludges = ShowKludges};
  const WrapFlags seen =
      velmora::WrapLineInto(text, max_len, policy, text_settings_.TabSize, state, line);
  LastLineWrapped = state.wrapped;
  TranslateWith(line, MsgCharset, text_settings_);
  return seen;
}

void MsgBase::WrapLineInto(std::string_view text, size_t& pos, int32_t max_len,
                           const WrapPolicy& policy, std::string& line) {
  LineWrapState state{.wrapped = LastLineWrapped, .show_kludges = ShowKludges};
  (void)velmora::WrapLineInto(text, pos, max_len, policy, text_settings_.TabSize, state, line);
  LastLineWrapped = state.wrapped;
  TranslateWith(line, MsgCharset, text_settings_);
}

void MsgBase::GetLineInto(std::string& line, int32_t max_len) { line = GetLine(max_len); }

}  // namespace velmora
