// The steps of building a composed body.
#include "writer/compose/body_builder.h"

#include <memory>
#include <utility>

#include "setup/setup_collections.h"
#include "setup/setup_file.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "writer/compose/exchange_file.h"
#include "writer/compose/quoting.h"
#include "writer/compose/template_file.h"

namespace velmora {

namespace {

// Builds the text of a message in memory from the section named in the context and writes it to
// the exchange file. For the time of the build, the profile may be replaced by the member group of
// the area the message came from. The section then decides between stored text, disarmed text,
// robot text and template expansion. The marks kept beside the body's lines link expansion,
// rewrapping and the search for the start line, so those three run in that order.
constexpr char kKludgeMark = '\x01';

// The member group of the area an AREA kludge names; nil when no area or group has it
// (the current profile then stays).
const MemberGroup* AreaKludgeGroup(const std::string& areaText) {
  if (areaText.empty()) return nullptr;
  const std::string tag = UpStr(areaText);
  const AreaItem* area = nullptr;
  AreaList& areas = GlobalSetup().Areas;
  // Only the kludge text is put in upper case, so a match needs the area's Tag to be stored that
  // way. The first match ends the loop.
  for (int32_t i = 0; i < areas.Count() && area == nullptr; ++i)
    if (areas.At(i).Tag == tag) area = &areas.At(i);
  const TCollection* groups = GlobalSetup().Lists.MemberGroups.get();
  if (area == nullptr || groups == nullptr) return nullptr;
  for (int32_t i = 0; i < groups->Count(); ++i)
    if (ItemAt<MemberGroup>(*groups, i).GroupId == area->MemberGroupId) return &ItemAt<MemberGroup>(*groups, i);
  return nullptr;
}

// A forwarded text: kludges shown as "@", tearlines and origins disarmed with "+".
void DisarmForwarded(TextLineCollection& lines) {
  for (int32_t i = 0; i < lines.Count(); ++i) {
    std::string line = lines.Line(i);
    if (!line.empty() && line[0] == kKludgeMark) line[0] = '@';
    // "--- x" becomes "-+- x" and " * Origin" becomes " + Origin". Both prefixes have three
    // characters, so index 1 exists.
    if (line.starts_with("---") || line.starts_with(" * ")) line[1] = '+';
    lines.AtFree(i);
    lines.AtInsert(i, NewStr(line));
  }
}

void AddLines(const TextLineCollection& lines, ComposedBody& body) {
  for (int32_t i = 0; i < lines.Count(); ++i) body.Add(lines.Line(i));
}

// The cursor mark: marked lines become empty; the last of them is the start line.
int32_t TakePositionMark(ComposedBody& body) {
  int32_t start = 1;
  for (int32_t i = 0; i < body.lines.Count(); ++i) {
    // Marks may be fewer than lines; a line beyond them counts as unmarked.
    if (static_cast<size_t>(i) >= body.marks.size() || body.marks[static_cast<size_t>(i)] == 0) continue;
    body.lines.AtFree(i);
    body.lines.AtInsert(i, NewStr(""));
    // Start lines count from 1: a mark at index 4 gives 5, and no mark leaves 1.
    start = i + 1;
  }
  return start;
}

}  // namespace

void BuildBody(AreaContext& ctx, const BodyOptions& options, ComposedBody& body, int32_t& startLine) {
  std::unique_ptr<MemberGroup> kept;
  if (const MemberGroup* g = AreaKludgeGroup(ctx.Header.AreaKludge)) {
    // The old profile is moved aside and a copy of the group used, so the setup's own list stays
    // untouched.
    kept = std::move(ctx.Profile);
    ctx.Profile = std::make_unique<MemberGroup>(*g);
  }
  const std::string& section = ctx.TemplateSection;
  const bool editing = section == "@CHANGED" || section == "@EDIT";
  if (ctx.Header.ToName == "UUCP" && !editing) {
    body.Add("To: " + ctx.GateReplyAddr);
    body.Add(std::string());
  }
  TextLineCollection empty(1, 1);
  TextLineCollection& text = ctx.TextLines ? *ctx.TextLines : empty;
  TextLineCollection quotes(50, 50);
  // The initials come from OrigHeader because the form has already put the writer's name into
  // Header.
  QuoteLines(text, QuoteInitials(ctx.OrigHeader.FromName), quotes);
  if (section == "@CHANGED") {
    ExpandChangedLines(ctx, body);
    AddLines(text, body);
  } else if (section == "@EDIT") {
    AddLines(text, body);
  } else if (section == "@FORWARD") {
    DisarmForwarded(text);
    ExpandTemplateFile(ctx, TemplateInput{.messageLines = &text, .answerElsewhere = options.answerElsewhere}, body);
  } else if (section == "@NEW" && options.robot) {
    RobotBody(ctx, body);
  } else {
    ExpandTemplateFile(ctx, TemplateInput{.quotes = &quotes, .answerElsewhere = options.answerElsewhere}, body);
  }
  // Rewrapping can change the number of lines, so the start line is taken only afterwards.
  RewrapQuotes(body.lines, &body.marks);
  startLine = TakePositionMark(body);
  if (kept) ctx.Profile = std::move(kept);
}

bool BuildAndWriteBody(AreaContext& ctx, const BodyOptions& options, int32_t& startLine) {
  ComposedBody body;
  BuildBody(ctx, options, body, startLine);
  if (ctx.TextLines) ctx.TextLines->FreeAll();
  return WriteExchangeFile(body.lines);
}

}  // namespace velmora
