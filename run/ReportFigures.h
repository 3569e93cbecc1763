#pragma once

#include <QString>
#include <vector>

// The report's figures: horizontal bar charts as inline SVG, drawn from numbers alone, so the
// page needs nothing from outside and prints as it shows.

struct Bar {
    QString label;
    double value = 0;   // the bar's length, against the largest bar
    double filled = -1; // from 0 to 1: the part of the bar drawn dark; -1 draws it whole
    QString note;       // written behind the bar; the value when empty
};

// A chart of at most `limit` bars, in the order given; the rest are summed into one bar
// "N more".
QString barChart(const QString &title, std::vector<Bar> bars, int limit = 24);
