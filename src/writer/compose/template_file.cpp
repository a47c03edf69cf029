// Reading a template file into the composed body, its directives, and the tagline,
// tearline and origin lines.
#include "writer/compose/template_file.h"

#include <fstream>
#include <random>
#include <utility>

#include "core/fidoaddr.h"
#include "core/strutil.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "writer/compose/template_tokens.h"

namespace velmora {

namespace {

// Builds a message body from the profile's template file and closes it with the signature lines.
// ExpandTemplateFile sends each line through TemplateLine, which drops comments, filters by
// section tag, puts in quoted or forwarded text, and then expands tokens and carries out
// directives. What remains is collected in a ComposedBody, which keeps one mark per line. Some
// directives change the message header instead of the body. Header fields and section must
// therefore be set in the context beforehand.
constexpr size_t kForcedFieldMax = 80;
constexpr std::string_view kPositionMark = "@POSITION";

RandomSource& Random() {
  static RandomSource source;
  return source;
}

uint32_t RandomBelow(uint32_t bound) {
  if (bound <= 1) return 0;
  // The remainder keeps the number of a replaced source in range, whatever it returns.
  if (Random()) return Random()(bound) % bound;
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<uint32_t>(0, bound - 1)(engine);
}

// The lines of a text file, each cut to the longest template line; false when it does
// not open.
bool ReadLines(const std::string& name, std::vector<std::string>& lines) {
  if (name.empty()) return false;
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    // Binary reading leaves the CR of a CR LF; removing it lets blank lines count as empty, which
    // RandomBlock needs to find its separators.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, kTemplateLineMax));
  }
  return true;
}

std::string TemplateName(const AreaContext& ctx) {
  return ctx.Profile ? TrimDirectiveArg(ctx.Profile->Template) : std::string();
}

// The text after a directive word: from one character after it.
std::string DirectiveRest(const ExpandedLine& line, size_t at, std::string_view word) {
  // The extra one skips the separator: for "@INCLUDE a.txt" at 0 the rest starts at 9 and is
  // "a.txt".
  const size_t from = at + word.size() + 1;
  return from < line.text.size() ? line.text.substr(from) : std::string();
}

bool IncludeFile(AreaContext& ctx, const std::string& name, ComposedBody& body) {
  std::vector<std::string> lines;
  if (!ReadLines(name, lines)) return false;
  // These lines bypass TemplateLine, so tags, ";" comments and directives in an included file are
  // not acted on, and includes do not nest.
  for (const std::string& l : lines) body.Add(ExpandTokens(&ctx, l));
  return true;
}

// One block of a file of blocks separated by empty lines, chosen at random.
bool RandomBlock(AreaContext& ctx, const std::string& name, ComposedBody& body) {
  std::vector<std::string> lines;
  if (!ReadLines(name, lines)) return false;
  // One block more than there are empty lines: "a", "", "b" makes two. A skip of 1 then passes the
  // empty line and starts at "b".
  uint32_t blocks = 1;
  for (const std::string& l : lines) blocks += l.empty() ? 1 : 0;
  uint32_t skip = RandomBelow(blocks);
  size_t i = 0;
  for (; i < lines.size() && skip > 0; ++i)
    if (lines[i].empty()) --skip;
  for (; i < lines.size(); ++i) {
    const ExpandedLine e = ExpandTokens(&ctx, lines[i]);
    // The test is on the expanded text, so a line whose tokens all come out empty ends the block
    // too.
    if (e.text.empty()) break;
    body.Add(e);
  }
  return true;
}

// The section tags of a line: those of the section (and "@MOVED" for an answer placed
// elsewhere) are taken out; any other empties the line. False when the line is dropped.
bool ApplyTags(std::string& line, const std::string& section, bool elsewhere, ComposedBody& body) {
  for (std::string_view tag : kTemplateSectionNames) {
    const size_t at = UpStr(line).find(tag);
    if (at == std::string::npos) continue;
    // One foreign tag drops the line, even beside a matching one; a line without tags serves every
    // section.
    if (tag != section && !(tag == "@MOVED" && elsewhere)) return false;
    line.erase(at, tag.size());
    // A line that held nothing but its tag is a wanted blank line. It is added here, and false
    // keeps the caller from going on with it.
    if (line.empty()) {
      body.Add(std::string());
      return false;
    }
  }
  return true;
}

void AddAll(const TextLineCollection* lines, ComposedBody& body) {
  if (lines == nullptr) return;
  // Text of other people goes in as it is, with no token expansion and no cursor mark.
  for (int32_t i = 0; i < lines->Count(); ++i) body.Add(lines->Line(i));
}

void TemplateLine(AreaContext& ctx, const TemplateInput& input, std::string line, ComposedBody& body) {
  if (line.empty()) return body.Add(std::string());
  if (line.front() == ';') return;
  // Tags must go before the checks below: "@QUOTED" contains "@QUOTE", so a tag left in the line
  // would be taken for the place of the quotes.
  if (!ApplyTags(line, ctx.TemplateSection, input.answerElsewhere, body)) return;
  const std::string up = UpStr(line);
  if (up.find("@MESSAGE") != std::string::npos) {
    if (ctx.TemplateSection == "@FORWARD") AddAll(input.messageLines, body);
    return;
  }
  if (up.find("@QUOTE") != std::string::npos) {
    // In any other section the placeholder line vanishes without leaving a blank line.
    if (ctx.TemplateSection == "@QUOTED" || ctx.TemplateSection == "@COMMENT") AddAll(input.quotes, body);
    return;
  }
  const ExpandedLine e = ExpandTokens(&ctx, line);
  if (TemplateDirective(ctx, e, body)) body.Add(e);
}

// A setting that may name a file ("@file"): a random line of it when the file exists.
bool FromSettingFile(const std::string& value, std::string& line) {
  if (!value.starts_with("@")) return false;
  const std::string name = TrimDirectiveArg(value.substr(1));
  std::ifstream in(name, std::ios::binary);
  if (name.empty() || !in) return false;
  line = RandomFileLine(value);
  return true;
}

// " * Origin: text (address)", the text shortened so that the line stays within 79.
std::string OriginLine(const std::string& text, const std::string& address) {
  const std::string head = " * Origin: ", tail = " (" + address + ")";
  // Only the text gives way, never the address. The head takes 11 characters and the tail for
  // "2:5020/1.2" 13, which leaves 55. The comparison keeps the unsigned subtraction from wrapping
  // when a long address leaves no room.
  const size_t room = 79 > head.size() + tail.size() ? 79 - head.size() - tail.size() : 0;
  return head + TrimRightBlanks(text.substr(0, room)) + tail;
}

}  // namespace

void ComposedBody::Add(std::string text, bool mark) {
  lines.Insert(NewStr(text));
  marks.push_back(mark ? 1 : 0);
}

void ComposedBody::Add(const ExpandedLine& line) {
  Add(line.text, line.FindLiteral(kPositionMark) != std::string::npos);
}

RandomSource SetTemplateRandom(RandomSource source) { return std::exchange(Random(), std::move(source)); }

std::string TrimDirectiveArg(std::string_view text) {
  std::string name = Trim(text);
  for (char& c : name)
    if (c == '\\') c = '/';
  return name;
}

std::string RandomFileLine(std::string_view value) {
  std::vector<std::string> lines;
  if (!ReadLines(TrimDirectiveArg(value.substr(value.starts_with("@") ? 1 : 0)), lines) || lines.empty())
    return std::string();
  return lines[RandomBelow(static_cast<uint32_t>(lines.size()))];
}

bool TemplateDirective(AreaContext& ctx, const ExpandedLine& line, ComposedBody& body) {
  // When the file cannot be read, the condition fails and the line goes on to the other
  // directives; if none takes it, it lands in the body as text.
  if (size_t at = line.FindLiteral("@INCLUDE"); at != std::string::npos &&
      IncludeFile(ctx, TrimDirectiveArg(DirectiveRest(line, at, "@INCLUDE")), body))
    return false;
  const std::pair<std::string_view, std::string*> forced[] = {
      {"@FORCESUBJ", &ctx.Header.Subject}, {"@FORCEFROM", &ctx.Header.FromName}, {"@FORCETO", &ctx.Header.ToName}};
  for (const auto& [word, field] : forced) {
    const size_t at = line.FindLiteral(word);
    if (at == std::string::npos) continue;
    *field = CutText(DirectiveRest(line, at, word), kForcedFieldMax);
    // One line forces one field: the first word found in the order of the table wins.
    return false;
  }
  if (size_t at = line.FindLiteral("@RANDOM"); at != std::string::npos &&
      RandomBlock(ctx, TrimDirectiveArg(DirectiveRest(line, at, "@RANDOM")), body))
    return false;
  return true;
}

void ExpandTemplateFile(AreaContext& ctx, const TemplateInput& input, ComposedBody& body) {
  std::vector<std::string> lines;
  if (ReadLines(TemplateName(ctx), lines))
    for (const std::string& l : lines) TemplateLine(ctx, input, l, body);
  AppendSignature(ctx, body);
}

void ExpandChangedLines(AreaContext& ctx, ComposedBody& body) {
  std::vector<std::string> lines;
  if (!ReadLines(TemplateName(ctx), lines)) return;
  for (std::string l : lines) {
    const size_t at = UpStr(l).find("@CHANGED");
    if (at == std::string::npos) continue;
    // Takes out the eight characters of "@CHANGED". Other tags stay in the line and directives are
    // not carried out, because neither ApplyTags nor TemplateDirective runs here.
    l.erase(at, 8);
    body.Add(ExpandTokens(&ctx, l));
  }
}

void RobotBody(AreaContext& ctx, ComposedBody& body) {
  body.Add(std::string());
  body.Add(std::string());
  // Unlike in AppendSignature, a "@file" setting is not looked up here, and an empty one gets no
  // version text.
  body.Add(ExpandTokens(&ctx, "--- " + (ctx.Profile ? ctx.Profile->TearLine : std::string())));
}

void AppendSignature(AreaContext& ctx, ComposedBody& body) {
  const std::string tag = ctx.Profile ? ctx.Profile->TagLine : std::string();
  const std::string tear = ctx.Profile ? ctx.Profile->TearLine : std::string();
  const std::string origin = ctx.Profile ? ctx.Profile->Origin : std::string();
  const std::string own = AddrToStr(ctx.Header.OrigAddr);
  std::string picked;
  // A setting whose file does not open is used as plain text, "@" included; an empty tagline adds
  // no line, while tearline and origin have fallbacks.
  if (FromSettingFile(tag, picked)) body.Add(ExpandTokens(&ctx, "... " + picked));
  else if (!tag.empty()) body.Add(ExpandTokens(&ctx, "... " + tag));
  if (FromSettingFile(tear, picked)) body.Add(ExpandTokens(&ctx, "--- " + picked));
  else body.Add(ExpandTokens(&ctx, tear.empty() ? "--- " + std::string(kVersionText) : "--- " + tear));
  std::string text;
  if (FromSettingFile(origin, picked)) text = picked;
  else text = origin.empty() ? "no origin" : origin;
  // Tokens are expanded before OriginLine shortens the text, so the limit applies to the final
  // wording.
  body.Add(OriginLine(ExpandTemplateLine(&ctx, text), own));
}

}  // namespace velmora
