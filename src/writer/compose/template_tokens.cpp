// Template token expansion: the text is held as pieces, each either written text or an
// inserted value; tokens are looked for in written pieces only.
#include "writer/compose/template_tokens.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

#include "core/datetime.h"
#include "core/fidoaddr.h"
#include "setup/startup.h"
#include "shell/area_context.h"
#include "tv/base/cp866.h"
#include "reader/own_address.h"
#include "writer/compose/own_address.h"

namespace velmora {

namespace {

constexpr size_t kMaxVariables = 10;
constexpr std::string_view kAssign = "@ASSIGN";
constexpr std::string_view kPad = "@PAD";
constexpr std::string_view kFileToken = "@FILE";

struct Piece {
  std::string text;
  bool literal;
};

class TokenLine {
 public:
  TokenLine(std::string_view text, const TokenOptions& options) : options_(options) {
    pieces_.push_back(Piece{std::string(text), true});
  }
  void ReplaceToken(std::string_view value, std::string_view token, bool firstOnly = false);
  void ExpandPads();
  ExpandedLine Join() const;

 private:
  size_t Length() const;
  std::string Filtered(std::string_view value) const {
    return options_.valueFilter ? options_.valueFilter(value) : std::string(value);
  }
  bool ExpandOnePad(size_t index, size_t at);
  std::string SubstituteVariables(std::string expr) const;

  const TokenOptions& options_;
  std::vector<Piece> pieces_;
  std::vector<std::pair<char, int32_t>> vars_;
};

// Each occurrence of the token in written text: an "@ASSIGN" and a name right after it
// keep the value's length; the token becomes a value piece. The search goes on after
// the value, never into it.
void TokenLine::ReplaceToken(std::string_view value, std::string_view token, bool firstOnly) {
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (!pieces_[i].literal) continue;
    std::string& text = pieces_[i].text;
    const size_t at = UpStr(text).find(token);
    if (at == std::string::npos) continue;
    const size_t after = at + token.size();
    size_t tail = after;
    if (UpStr(text.substr(after, kAssign.size())) == kAssign && after + kAssign.size() < text.size() &&
        vars_.size() < kMaxVariables) {
      vars_.emplace_back(text[after + kAssign.size()], static_cast<int32_t>(value.size()));
      tail = after + kAssign.size() + 1;
    }
    Piece rest{text.substr(tail), true};
    text.erase(at);
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, Piece{Filtered(value), false});
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 2, std::move(rest));
    if (firstOnly) return;
    ++i;  // the value piece; the loop steps on to the rest
  }
}

size_t TokenLine::Length() const {
  size_t n = 0;
  for (const Piece& p : pieces_) n += p.text.size();
  return n;
}

std::string TokenLine::SubstituteVariables(std::string expr) const {
  for (const auto& [name, value] : vars_) {
    const std::string digits = std::to_string(value);
    for (size_t at = expr.find(name); at != std::string::npos; at = expr.find(name, at + digits.size()))
      expr.replace(at, 1, digits);
  }
  return expr;
}

// "@PAD", the fill character, "(", the expression, ")": the construct goes, and the fill
// comes in its place as often as the expression says, never past the longest line.
// False when the construct has no ")" in the same written text (it stays as it is).
bool TokenLine::ExpandOnePad(size_t index, size_t at) {
  std::string& text = pieces_[index].text;
  const size_t fillAt = at + kPad.size();
  if (fillAt >= text.size()) return false;
  const size_t close = text.find(')', fillAt + 1);
  if (close == std::string::npos) return false;
  const char fill = text[fillAt];
  const size_t exprAt = std::min(fillAt + 2, close);
  const int32_t count = EvalPadExpr(SubstituteVariables(text.substr(exprAt, close - exprAt)));
  Piece rest{text.substr(close + 1), true};
  text.erase(at);
  const size_t room = kTemplateLineMax - std::min(kTemplateLineMax, Length() + rest.text.size());
  const size_t n = count > 0 ? std::min(static_cast<size_t>(count), room) : 0;
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 1, Piece{std::string(n, fill), false});
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index) + 2, std::move(rest));
  return true;
}

void TokenLine::ExpandPads() {
  for (size_t i = 0; i < pieces_.size(); ++i) {
    if (!pieces_[i].literal) continue;
    size_t from = 0;
    while (true) {
      const size_t at = UpStr(pieces_[i].text).find(kPad, from);
      if (at == std::string::npos) break;
      if (ExpandOnePad(i, at)) break;  // the rest is the next written piece
      from = at + kPad.size();
    }
  }
}

ExpandedLine TokenLine::Join() const {
  ExpandedLine out;
  for (const Piece& p : pieces_) {
    out.text += p.text;
    out.literal.insert(out.literal.end(), p.text.size(), p.literal);
  }
  if (out.text.size() > kTemplateLineMax) {
    out.text.resize(kTemplateLineMax);
    out.literal.resize(kTemplateLineMax);
  }
  return out;
}

std::string AddrText(const FidoAddr& a) { return AddrToStr(a); }

// "@TFNAME": the first name, or for a gated reply the user part of the Internet address.
std::string ToFirstName(const AreaContext& ctx) {
  if (ctx.Header.ToName == "UUCP") return ctx.GateReplyAddr.substr(0, ctx.GateReplyAddr.find('@'));
  return FirstNameOf(ctx.Header.ToName);
}

void ReplaceContextTokens(const AreaContext& ctx, TokenLine& line) {
  const MsgHeaderInfo& h = ctx.Header;
  const MsgHeaderInfo& o = ctx.OrigHeader;
  const std::string user = ctx.Profile ? ctx.Profile->UserName : std::string();
  const std::pair<std::string_view, std::string> table[] = {
      {"@SUBJECT", h.Subject},
      {"@TFNAME", ToFirstName(ctx)},
      {"@PSEUDO", FirstNameOf(h.ToName)},
      {"@TLNAME", LastNameOf(h.ToName)},
      {"@TNAME", h.ToName},
      {"@VER", std::string(kVersionText)},
      {"@TADDR", AddrText(h.DestAddr)},
      {"@CFNAME", FirstNameOf(user)},
      {"@CLNAME", LastNameOf(user)},
      {"@CNAME", user},
      {"@CADDR", GetOwnAddress(ctx)},
      {"@CDESC", h.AreaDescr},
      {"@CECHO", h.AreaTag},
      {"@DFNAME", FirstNameOf(o.ToName)},
      {"@DLNAME", LastNameOf(o.ToName)},
      {"@DNAME", o.ToName},
      {"@DADDR", AddrText(o.DestAddr)},
      {"@OFNAME", FirstNameOf(o.FromName)},
      {"@OLNAME", LastNameOf(o.FromName)},
      {"@ONAME", o.FromName},
      {"@OADDR", AddrText(o.OrigAddr)},
      {"@ODATE", o.DateText},
      {"@OTIME", o.TimeText},
      {"@ODESC", o.AreaDescr},
      {"@OECHO", o.AreaTag},
      {"@OSUBJECT", o.Subject},
  };
  for (const auto& [token, value] : table) line.ReplaceToken(value, token);
}

// The number at the start of s as the platform's conversion reads it ("+", "-", digits,
// or "$" and hexadecimal digits); stop is the position where the conversion ends. False
// when the value does not fit 32 bits.
bool LeadingNumber(std::string_view s, int64_t& value, size_t& stop) {
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const bool hex = i < s.size() && s[i] == '$';
  if (hex) ++i;
  const size_t digitsAt = i;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int d;
    if (std::isdigit(c)) d = c - '0';
    else if (hex && std::isxdigit(c)) d = std::toupper(c) - 'A' + 10;
    else break;
    v = v * (hex ? 16 : 10) + d;
    if (v > int64_t{1} << 32) return false;
  }
  stop = i == digitsAt ? 0 : i;
  value = negative ? -v : v;
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

int32_t Clamp32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

size_t ExpandedLine::FindLiteral(std::string_view word, size_t from) const {
  const std::string up = UpStr(text);
  for (size_t at = up.find(word, from); at != std::string::npos; at = up.find(word, at + 1)) {
    if (std::all_of(literal.begin() + static_cast<std::ptrdiff_t>(at),
                    literal.begin() + static_cast<std::ptrdiff_t>(at + word.size()), [](bool b) { return b; }))
      return at;
  }
  return std::string::npos;
}

std::string FirstNameOf(std::string_view name) {
  const size_t blank = name.find(' ');
  if (blank == std::string_view::npos || blank == 0) return std::string(name);
  return std::string(name.substr(0, blank));
}

std::string LastNameOf(std::string_view name) {
  const size_t blank = name.rfind(' ');
  if (blank == std::string_view::npos) return std::string(name);
  return std::string(name.substr(blank + 1));
}

// From the right without precedence: the number before the first character that stops
// the conversion, that character as the operator, the value of the rest. Every step
// consumes at least one character, so the recursion ends.
int32_t EvalPadExpr(std::string_view expr) {
  if (expr.empty()) return 0;
  const char first = expr[0];
  if (first != '+' && first != '-' && !std::isdigit(static_cast<unsigned char>(first))) return 0;
  int64_t number = 0;
  size_t stop = 0;
  const bool fits = LeadingNumber(expr, number, stop);
  if (stop == 0) return 0;   // a sign with no digits after it
  if (!fits) return 0;       // overflow
  if (stop == expr.size()) return static_cast<int32_t>(number);
  const char op = expr[stop];
  switch (op) {
    case '+':
    case '-': return Clamp32(number + EvalPadExpr(expr.substr(stop)));
    case '*': return Clamp32(number * EvalPadExpr(expr.substr(stop + 1)));
    case '/': {
      const int64_t d = EvalPadExpr(expr.substr(stop + 1));
      if (d == 0) return 0;
      const int64_t q = number / d, r = number % d;
      const bool away = 2 * (r < 0 ? -r : r) >= (d < 0 ? -d : d);
      return Clamp32(away ? q + ((number < 0) == (d < 0) ? 1 : -1) : q);
    }
    default: return 0;
  }
}

ExpandedLine ExpandTokens(const AreaContext* ctx, std::string_view text, const TokenOptions& options) {
  TokenLine line(text, options);
  if (!options.fileName.empty()) line.ReplaceToken(options.fileName, kFileToken, /*firstOnly=*/true);
  if (ctx != nullptr) {
    ReplaceContextTokens(*ctx, line);
    line.ExpandPads();
  }
  line.ReplaceToken(NowStr(true), "@CDATE");
  line.ReplaceToken(NowStr(false), "@CTIME");
  return line.Join();
}

void ExpandTemplateTokens(const AreaContext* ctx, std::string& line, const TokenOptions& options) {
  line = ExpandTokens(ctx, line, options).text;
}

std::string ExpandTemplateLine(const AreaContext* ctx, std::string_view text) {
  return ExpandTokens(ctx, text).text;
}

}  // namespace velmora
