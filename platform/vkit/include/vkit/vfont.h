// Font description by the kit's ids. Family 1 is the fixed-pitch family (the only one the text canvas needs);
// style and weight 8 are normal; other values fall back to the fixed-pitch family.
#pragma once

enum { vfDefaultFixed = 1, vfDefaultSystem = 0, vfNormal = 8, vfBold = 9, vfItalic = 10 };

class vFont {
public:
    vFont(int family = vfDefaultFixed, int size = 10, int style = vfNormal, int weight = vfNormal, int underline = 0,
          int angle = 0)
        : family_(family), size_(size), style_(style), weight_(weight), underline_(underline), angle_(angle) {}

    int GetFamily() const { return family_; }
    int GetPointSize() const { return size_; }
    int GetStyle() const { return style_; }
    int GetWeight() const { return weight_; }
    int GetUnderlined() const { return underline_; }
    int GetAngle() const { return angle_; }

private:
    int family_, size_, style_, weight_, underline_, angle_;
};
