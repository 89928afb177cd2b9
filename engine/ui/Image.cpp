/*
 * Binds the picture's own settings on top of Graphic's, so images have color and raycastTarget
 * too.
 */
#include "engine/ui/Image.h"

void Image::Bind(ClassBinder<Image> b) {
    b.Inherit<Graphic>();
    b.Field("sprite", &Image::sprite);
    b.Field("fillAmount", &Image::fillAmount);
    b.Field("slice", &Image::slice);
    b.Field("sliceScale", &Image::sliceScale);
    b.Field("preserveAspect", &Image::preserveAspect);
    b.Method("SetFillAmount", &Image::SetFillAmount);
}
