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

}  // namespace

void MsgBase::TranslateLine(std::string& line) {
  TranslateLine(line, CurrentMsgTextSettings());
}

// Most lines are no kludge line: their first byte answers.
void MsgBase::TranslateLine(std::string& line, const MsgTextSettings& settings) {
  if (!line.empty() && line[0] == kChrsTag[0] && line.starts_with(kChrsTag)) {
    MsgCharset = CharsetOfChrs(line);
  }
  if (MsgCharset.empty()) MsgCharset = settings.XlatImport;
  SharedXlat().XlatInPlace(line, MsgCharset, settings.XlatLocalSet);
}

std::string MsgBase::ToLocal(std::string_view field) {
  const MsgTextSettings& settings = CurrentMsgTextSettings();
  if (MsgCharset.empty()) MsgCharset = settings.XlatImport;
  return SharedXlat().XlatHeaderStr(field, MsgCharset, settings.XlatLocalSet);
}

std::string MsgBase::ToExport(std::string_view text) const {
  const MsgTextSettings& settings = CurrentMsgTextSettings();
  return SharedXlat().XlatHeaderStr(text, settings.XlatLocalSet, settings.XlatExport);
}

std::string MsgBase::CutField(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

WrapResult MsgBase::WrapLineEx(TextCursor& text, int32_t max_len, const WrapPolicy& policy) {
  LineWrapState state{.wrapped = LastLineWrapped, .show_kludges = ShowKludges};
  WrapResult result =
      velmora::WrapLine(text, max_len, policy, CurrentMsgTextSettings().TabSize, state);
  LastLineWrapped = state.wrapped;
  TranslateLine(result.line);
  return result;
}

std::string MsgBase::WrapLine(TextCursor& text, int32_t max_len, const WrapPolicy& policy) {
  return WrapLineEx(text, max_len, policy).line;
}

std::string MsgBase::WrapLine(std::string_view text, size_t& pos, int32_t max_len,
                              const WrapPolicy& policy) {
  const MsgTextSettings& settings = CurrentMsgTextSettings();
  LineWrapState state{.wrapped = LastLineWrapped, .show_kludges = ShowKludges};
  WrapResult result = velmora::WrapLine(text, pos, max_len, policy, settings.TabSize, state);
  LastLineWrapped = state.wrapped;
  TranslateLine(result.line, settings);
  return std::move(result.line);
}

}  // namespace velmora
