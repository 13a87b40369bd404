#pragma once
// What the layout engine calls back: a container passed to it in place of ours, which hands
// every call on and lets no exception through.  The engine's code is not written for
// exceptions (it would be left half-way, its clip stack and element tree with it): the first
// exception of a call is kept, the callback answers a harmless value, and RaisePending throws
// it again once the engine has returned to our code.
#include <exception>

#include "webview/DocumentContainer.h"

class TEngineBoundary final : public litehtml::document_container {
 public:
  explicit TEngineBoundary(TDocumentContainer& inner) : inner_(inner) {}
  ~TEngineBoundary() = default;
  TEngineBoundary(const TEngineBoundary&) = delete;
  TEngineBoundary& operator=(const TEngineBoundary&) = delete;

  // Throws what a callback caught since the last call, if anything.
  void RaisePending();

  litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                 litehtml::font_style italic, unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redrawOnReady) override;
  void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& drawPos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* baseUrl) override;
  void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
  void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
                  const std::function<void(const litehtml::tchar_t*)>& onSpace) override;
  void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                bool validY) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tagName,
                                                    const litehtml::string_map& attributes,
                                                    const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

 private:
  // Runs one callback; an exception is kept (the first one wins) and `otherwise` answered.
  template <class Result, class Call>
  Result Shield(Result otherwise, Call call) const noexcept {
    try {
      return call();
    } catch (...) {
      if (!pending_) pending_ = std::current_exception();
      return otherwise;
    }
  }
  template <class Call>
  void Shield(Call call) const noexcept {
    try {
      call();
    } catch (...) {
      if (!pending_) pending_ = std::current_exception();
    }
  }

  TDocumentContainer& inner_;
  mutable std::exception_ptr pending_;
};
