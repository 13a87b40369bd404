#include "app/DetailPage.h"

#include "app/OutsideLinks.h"
#include "browser/EmbeddedWB.h"
#include "framework/core/Stream.h"
#include "framework/core/Strings.h"
#include "framework/core/Unicode.h"
#include "framework/data/DataSet.h"

void StrsReplace(TStrings& lines, std::u16string_view placeholder, std::u16string_view value) {
  const int count = lines.Count();
  for (int i = 0; i < count; ++i) {
    std::u16string line = lines.Get(i);
    if (line.find(placeholder) != std::u16string::npos) lines.Put(i, StringReplaceAll(line, placeholder, value));
  }
}

std::u16string LinkLine(std::u16string_view site, std::u16string_view showPath, std::u16string_view id,
                        std::u16string_view folder) {
  std::u16string line = u"<p align=center><a href=\"";
  line.append(site).append(showPath).append(id);
  line += u"\" target=_blank ><img src=\"";
  line.append(folder);
  line += u"img\\en2.png\"  border=\"0\" ></a></p></br>";
  return line;
}

void RenderDetailPage(const TDetailPage& page, const TDataSet& query, TEmbeddedWB& pane) {
  TOwned<TStringList> lines(new TStringList);
  const std::u16string folder = ExecutableFolder();
  lines->LoadFromFile(page.Template);
  // At the end of the result (an empty one too) the pane keeps what it shows.  A move by
  // several records that stopped at the last one also leaves the end flag set, but the
  // query stands on that record: its page is shown.
  if (query.Eof() && !(query.Active() && !query.IsEmpty())) return;
  StrsReplace(*lines, u"{$path}", folder);
  for (int i = 1; i <= page.LastField; ++i)
    StrsReplace(*lines, u"{$parm" + IntToStr(i) + u"}", query.Fields(i)->AsString());
  lines->Add(LinkLine(kSite, page.ShowPath, query.Fields(0)->AsString(), folder));
  pane.SetHTMLCode(lines.get());
}

void RenderCoverPage(const char16_t* templateFile, TEmbeddedWB& pane) {
  TOwned<TStringList> lines(new TStringList);
  const std::u16string folder = ExecutableFolder();
  lines->LoadFromFile(templateFile);
  StrsReplace(*lines, u"{$path}", folder);
  pane.SetHTMLCode(lines.get());
}
