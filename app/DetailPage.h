#pragma once
// Detail pages: a template beside the program with its placeholders filled from the
// current record of a dictionary's query, and the link line to the entry's page on the
// web site; and the two cover pages.
#include <string>
#include <string_view>

class TDataSet;
class TEmbeddedWB;
class TStrings;

// One dictionary's page.
struct TDetailPage {
  const char16_t* Template;  // relative to the current directory
  int LastField;             // "{$parm1}" to "{$parmN}" are filled
  const char16_t* ShowPath;  // "/hzshow.asp?id="
};

inline constexpr TDetailPage kCharacterPage{u"img/hz.txt", 11, u"/hzshow.asp?id="};
inline constexpr TDetailPage kWordPage{u"img/cd.txt", 5, u"/cdshow.asp?id="};
inline constexpr TDetailPage kIdiomPage{u"img/cy.txt", 23, u"/cyshow.asp?id="};
inline constexpr TDetailPage kEnglishPage{u"img/en.txt", 2, u"/enshow.asp?id="};
inline constexpr TDetailPage kSayingPage{u"img/xhy.txt", 2, u"/xhyshow.asp?id="};

inline constexpr const char16_t* kHomeCover = u"img/fi.txt";
inline constexpr const char16_t* kAdvertisementCover = u"img/ad.txt";

// Every occurrence of placeholder in every line (the line count taken once, at the start)
// becomes value: left to right, without overlap, and what value puts in is not searched
// again.
void StrsReplace(TStrings& lines, std::u16string_view placeholder, std::u16string_view value);

// <p align=center><a href="SITE/hzshow.asp?id=ID" target=_blank ><img src="DIRimg\en2.png"  border="0" ></a></p></br>
std::u16string LinkLine(std::u16string_view site, std::u16string_view showPath, std::u16string_view id,
                        std::u16string_view folder);

// Loads the template, and unless the query stands at its end with no record to show fills it
// from the current record, appends the link line and hands it to pane.  A template that cannot be opened
// raises EFOpenError naming its full path; the pane keeps its page.
void RenderDetailPage(const TDetailPage& page, const TDataSet& query, TEmbeddedWB& pane);
// A cover page: the template with "{$path}" filled, nothing else.
void RenderCoverPage(const char16_t* templateFile, TEmbeddedWB& pane);
