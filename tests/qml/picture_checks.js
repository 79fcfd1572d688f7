// Checks on what a saved picture shows, shared by the picture tests: each
// takes the TestCase that reports a failure.
.pragma library

// `item` lies wholly inside `area`: nothing of it is cut off.
function verifyInside(test, item, area, what) {
    const p = item.mapToItem(area, 0, 0)
    test.verify(p.x >= -0.5 && p.y >= -0.5 && p.x + item.width <= area.width + 0.5
                && p.y + item.height <= area.height + 0.5,
                what + " at " + p.x + "," + p.y + " size " + item.width + "x" + item.height
                + " outside " + area.width + "x" + area.height)
}

// The text item under `item` (or `item` itself) that shows `text`.
function labelShowing(item, text) {
    if (item.text === text && item.truncated !== undefined)
        return item
    for (let i = 0; i < item.children.length; ++i) {
        const found = labelShowing(item.children[i], text)
        if (found)
            return found
    }
    return null
}

// `text` is shown under `item`: visible, whole (not elided, not wider than
// its label) and inside `area`.
function verifyShown(test, item, text, area) {
    const label = labelShowing(item, text)
    test.verify(label, "no label shows " + text)
    test.verify(label.visible && label.opacity > 0, text + " is hidden")
    test.verify(!label.truncated, text + " is cut short")
    test.verify(label.contentWidth <= label.width + 0.5, text + " is wider than its label")
    verifyInside(test, label, area, text)
    return label
}

// The picture's pixel at x, y has the colour `expected` ("#rrggbb"), give
// or take 3 in each channel.
function verifyColour(test, picture, x, y, expected, what) {
    const c = picture.pixel(x, y)
    const channel = i => parseInt(expected.substr(1 + 2 * i, 2), 16)
    const near = (value, i) => Math.abs(Math.round(value * 255) - channel(i)) <= 3
    test.verify(near(c.r, 0) && near(c.g, 1) && near(c.b, 2),
                what + " at " + x + "," + y + " is " + c + ", not " + expected)
}
