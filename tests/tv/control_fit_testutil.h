// Texts of a dialog's controls that their control cannot show whole: a label draws
// its text from its second column, a button centres its title between the shadow and
// one blank on either side, a check box or radio item starts 5 columns into its
// cluster column (the icon " [ ] "), and the columns of a cluster are as wide as their
// longest item plus 6. And the hotkeys a dialog's controls answer to.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "tv/base/keylayout.h"
#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/drawbuffer.h"
#include "tv/group.h"
#include "tv/label.h"

namespace velmora::testing {

inline std::string NotFitting(const std::string& text, int needs, int has) {
  return "\"" + text + "\" needs " + std::to_string(needs) + " columns, has " + std::to_string(has);
}

inline void CutClusterItems(const TCluster& c, std::vector<std::string>& cut) {
  if (c.size.y <= 0) return;
  int col = 0;
  for (int first = 0; first < c.Count(); first += c.size.y) {
    const int last = std::min(c.Count(), first + c.size.y);
    int widest = 0;
    for (int i = first; i < last; ++i) widest = std::max(widest, CStrLen(c.strings[i]));
    const int next = last < c.Count() ? col + widest + 6 : c.size.x;
    for (int i = first; i < last; ++i)
      if (col + 5 + CStrLen(c.strings[i]) > std::min(next, c.size.x))
        cut.push_back(NotFitting(c.strings[i], col + 5 + CStrLen(c.strings[i]), std::min(next, c.size.x)));
    col += widest + 6;
  }
}

// Every cut text of the group's labels, buttons and clusters, described; empty when
// all fit.
inline std::vector<std::string> CutControlTexts(const TGroup& g) {
  std::vector<std::string> cut;
  for (const TView* v : g.Subviews()) {
    if (const auto* label = dynamic_cast<const TLabel*>(v)) {
      if (1 + CStrLen(label->text) > label->size.x)
        cut.push_back(NotFitting(label->text, 1 + CStrLen(label->text), label->size.x));
    } else if (const auto* button = dynamic_cast<const TButton*>(v)) {
      if (3 + CStrLen(button->title) > button->size.x)
        cut.push_back(NotFitting(button->title, 3 + CStrLen(button->title), button->size.x));
    } else if (const auto* cluster = dynamic_cast<const TCluster*>(v)) {
      CutClusterItems(*cluster, cut);
    }
  }
  return cut;
}

// The hotkeys of the group's labels, buttons and cluster items, in insertion order.
inline std::string ControlHotKeys(const TGroup& g) {
  std::string keys;
  auto note = [&keys](const std::string& text) {
    if (const char k = HotKey(text); k != 0) keys += k;
  };
  for (const TView* v : g.Subviews()) {
    if (const auto* label = dynamic_cast<const TLabel*>(v)) note(label->text);
    if (const auto* button = dynamic_cast<const TButton*>(v)) note(button->title);
    if (const auto* cluster = dynamic_cast<const TCluster*>(v))
      for (const std::string& item : cluster->strings) note(item);
  }
  return keys;
}

}  // namespace velmora::testing
