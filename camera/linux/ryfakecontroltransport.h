// Answers control requests from a table and keeps every request it got.
#pragma once

#include "uvccontroltransport.h"

#include <QVector>

#include <map>
#include <utility>

class RYFakeControlTransport : public UVCControlTransport
{
public:
    // Values as the camera holds them; answers carry their low wLength bytes.
    struct Control {
        qint64 min = 0;
        qint64 max = 0;
        qint64 cur = 0;
    };

    QByteArray descriptors;
    // By (unit id, selector); a request to a control not listed fails.
    std::map<std::pair<int, int>, Control> controls;
    QVector<UVCRequest> requests;

    QByteArray controlDescriptors() const override { return descriptors; }
    bool send(UVCRequest& request) override;
};
