#pragma once

/// The getter and setter of one collaborator a page hands its controller as
/// a required property, kept in the controller's `m_links.name`:
///
///     Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
///     BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
///
/// For controllers that only call their links (or connect to them when
/// started), so pointing a link elsewhere needs nothing more.
#define BRIMVALE_PAGE_LINK(Type, name, setter)                                                                         \
    [[nodiscard]] Type *name() const { return m_links.name; }                                                          \
    void setter(Type *value) { m_links.name = value; }

/// The counter's clock a page hands its controller as a required property:
///
///     Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock REQUIRED)
///     BRIMVALE_CLOCK_LINK
///
/// kept in `m_counterClock` (a `brimvale::Clock *`); the controller's
/// `m_clock` (a function giving "now") reads it once set.
#define BRIMVALE_CLOCK_LINK                                                                                            \
    [[nodiscard]] brimvale::Clock *clock() const { return m_counterClock; }                                            \
    void setClock(brimvale::Clock *value) {                                                                            \
        m_counterClock = value;                                                                                        \
        if (value)                                                                                                     \
            m_clock = brimvale::Clock::nowOf(value);                                                                   \
    }
