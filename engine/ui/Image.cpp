#include "engine/ui/Image.h"

void Image::Bind(ClassBinder<Image>& b) {
    b.Inherit<Graphic>();
    b.Field("sprite", &Image::sprite);
    b.Field("fillAmount", &Image::fillAmount);
    b.Method("SetFillAmount", &Image::SetFillAmount);
}
