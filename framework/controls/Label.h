/*
 * Declares TCustomLabel, whose alignment, vertical layout, wrapping and prefix settings feed the
 * DrawText flags used both for painting and for AutoSize measuring, and TLabel, which adds nothing
 * but its class registration and published properties.
 */
#pragma once
// A windowless caption.  TCustomLabel draws a text; TLabel shows its Caption, a
// data-aware label its field.
#include "framework/controls/GraphicControl.h"

class TWinControl;

enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TGraphicControl {
  DECLARE_CLASS(TCustomLabel, TGraphicControl)
  explicit TCustomLabel(TComponent* owner);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // Derived from the csOpaque style bit rather than a field, so any change to the control style
  // changes it too.
  bool Transparent() const { return (ControlStyle() & csOpaque) == 0; }
  void SetTransparent(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool v);
  TWinControl* FocusControl() const { return focusControl_.Get(); }
  void SetFocusControl(TWinControl* c);
  void WndProc(TMessage& message) override;

 protected:
  // The text drawn: the caption here.
  virtual std::u16string GetLabelText() const { return Caption(); }
  void Paint() override;
  void AdjustBounds();
  UINT TextFlags() const;

 private:
  // On by default, so a new label resizes whenever its text, font, wrapping or prefix handling
  // changes.
  bool autoSize_ = true;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  // Held through TWeakRef; CM_DIALOGCHAR checks the result for null before using it.
  TWeakRef<TWinControl> focusControl_;
};

class TLabel : public TCustomLabel {
  DECLARE_CLASS(TLabel, TCustomLabel)
  using TCustomLabel::TCustomLabel;
};

DECLARE_ENUM_NAMES(TTextLayout, u"tlTop", u"tlCenter", u"tlBottom")
