/*
 * Stands between the layout engine and TDocumentContainer. Each document_container override
 * forwards to the inner container through Shield, which catches any exception, keeps the first one
 * and answers a fallback value, so the exception never crosses engine code. After the engine call
 * returns, the owner calls RaisePending to rethrow the kept exception on its own stack. The
 * fallbacks are plain answers: 0 for fonts and widths, the point value unchanged, 16 as font size,
 * a null element and a 0x0 image size. The void callbacks simply do nothing on failure.
 */
#include "webview/EngineBoundary.h"

void TEngineBoundary::RaisePending() {
  if (!pending_) return;
  // Copied and cleared before the rethrow, because rethrow_exception does not return and the
  // boundary must be empty for the next engine call.
  std::exception_ptr error = pending_;
  pending_ = nullptr;
  std::rethrow_exception(error);
}

litehtml::uint_ptr TEngineBoundary::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                                litehtml::font_style italic, unsigned int decoration,
                                                litehtml::font_metrics* fm) {
  // A 0 font handle is answered when the inner container throws.
  return Shield<litehtml::uint_ptr>(0, [&] { return inner_.create_font(faceName, size, weight, italic, decoration, fm); });
}

void TEngineBoundary::delete_font(litehtml::uint_ptr font) {
  Shield([&] { inner_.delete_font(font); });
}

int TEngineBoundary::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) {
  // A width of 0 on failure; layout continues as if the text took no space.
  return Shield(0, [&] { return inner_.text_width(text, font); });
}

void TEngineBoundary::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                                litehtml::web_color color, const litehtml::position& pos) {
  Shield([&] { inner_.draw_text(hdc, text, font, color, pos); });
}

int TEngineBoundary::pt_to_px(int pt) const {
  // The point value is answered unchanged on failure. pending_ is mutable, so const callbacks like
  // this one can still keep an exception.
  return Shield(pt, [&] { return inner_.pt_to_px(pt); });
}

int TEngineBoundary::get_default_font_size() const {
  // 16 pixels as the default font size on failure.
  return Shield(16, [&] { return inner_.get_default_font_size(); });
}

const litehtml::tchar_t* TEngineBoundary::get_default_font_name() const {
  return Shield<const litehtml::tchar_t*>("", [&] { return inner_.get_default_font_name(); });
}

void TEngineBoundary::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
  Shield([&] { inner_.draw_list_marker(hdc, marker); });
}

void TEngineBoundary::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redrawOnReady) {
  Shield([&] { inner_.load_image(src, baseurl, redrawOnReady); });
}

void TEngineBoundary::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                     litehtml::size& sz) {
  // Zeroed first, so a throw inside the inner call leaves a 0x0 size rather than what the engine
  // passed in or a half-written one.
  sz.width = sz.height = 0;
  Shield([&] { inner_.get_image_size(src, baseurl, sz); });
}

void TEngineBoundary::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
  Shield([&] { inner_.draw_background(hdc, bg); });
}

void TEngineBoundary::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                   const litehtml::position& drawPos, bool root) {
  Shield([&] { inner_.draw_borders(hdc, borders, drawPos, root); });
}

void TEngineBoundary::set_caption(const litehtml::tchar_t* caption) {
  Shield([&] { inner_.set_caption(caption); });
}

void TEngineBoundary::set_base_url(const litehtml::tchar_t* baseUrl) {
  Shield([&] { inner_.set_base_url(baseUrl); });
}

void TEngineBoundary::link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) {
  Shield([&] { inner_.link(doc, el); });
}

void TEngineBoundary::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) {
  Shield([&] { inner_.on_anchor_click(url, el); });
}

void TEngineBoundary::set_cursor(const litehtml::tchar_t* cursor) {
  Shield([&] { inner_.set_cursor(cursor); });
}

void TEngineBoundary::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
  Shield([&] { inner_.transform_text(text, tt); });
}

void TEngineBoundary::split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& onWord,
                                 const std::function<void(const litehtml::tchar_t*)>& onSpace) {
  Shield([&] { inner_.split_text(text, onWord, onSpace); });
}

void TEngineBoundary::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) {
  Shield([&] { inner_.import_css(text, url, baseurl); });
}

void TEngineBoundary::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool validX,
                               bool validY) {
  Shield([&] { inner_.set_clip(pos, radius, validX, validY); });
}

void TEngineBoundary::del_clip() {
  Shield([&] { inner_.del_clip(); });
}

void TEngineBoundary::get_client_rect(litehtml::position& client) const {
  Shield([&] { inner_.get_client_rect(client); });
}

std::shared_ptr<litehtml::element> TEngineBoundary::create_element(const litehtml::tchar_t* tagName,
                                                                   const litehtml::string_map& attributes,
                                                                   const std::shared_ptr<litehtml::document>& doc) {
  // nullptr is answered on failure, the same answer as when the inner container creates no element
  // of its own.
  return Shield<std::shared_ptr<litehtml::element>>(nullptr,
                                                    [&] { return inner_.create_element(tagName, attributes, doc); });
}

void TEngineBoundary::get_media_features(litehtml::media_features& media) const {
  Shield([&] { inner_.get_media_features(media); });
}

void TEngineBoundary::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
  Shield([&] { inner_.get_language(language, culture); });
}
