// What assistive tools see of a picture: an image with its name and, where
// a click on it does something, a press action that clicks it. The picture
// takes no keyboard focus for it.
#pragma once

#include <QAccessibleWidget>

namespace kestrune {

class ImageBox;

class ImageBoxAccessible final : public QAccessibleWidget {
public:
    explicit ImageBoxAccessible(ImageBox& box);

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    ImageBox& box() const;
};

// Makes every ImageBox seen so; once is enough, more is harmless.
void installImageBoxAccessibility();

}  // namespace kestrune
