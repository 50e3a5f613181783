"""Reads a DXF file with ezdxf's reader and its recovering reader, audits both without fixes and
prints the layers and the model space entities, one a line. Exit status 1 when a reader fails or
an audit finds anything."""
import sys

import ezdxf
from ezdxf import recover


def num(v):
    return "%.6g" % (v + 0.0)  # no "-0"


def main(path):
    doc = ezdxf.readfile(path)
    recovered, recover_auditor = recover.readfile(path)
    problems = []
    for name, auditor in (("read", doc.audit()), ("recover", recover_auditor), ("recovered", recovered.audit())):
        for entry in list(auditor.errors) + list(auditor.fixes):
            problems.append("%s: %s" % (name, entry.message))
    for layer in doc.layers:
        if layer.dxf.name != "Defpoints":
            print("LAYER %s %s %d" % (layer.dxf.name, layer.dxf.handle, layer.dxf.color))
    print("CLAYER %s" % doc.header.get("$CLAYER"))
    for e in doc.modelspace():
        head = "%s %s %s %d" % (e.dxftype(), e.dxf.handle, e.dxf.layer, e.dxf.color)
        if e.dxftype() == "LWPOLYLINE":
            points = ";".join("%s,%s" % (num(x), num(y)) for x, y in e.get_points("xy"))
            print("%s closed=%d %s" % (head, int(e.closed), points))
        elif e.dxftype() == "ARC":
            c = e.dxf.center
            print("%s c=%s,%s r=%s %s..%s" % (head, num(c.x), num(c.y), num(e.dxf.radius),
                                             num(e.dxf.start_angle), num(e.dxf.end_angle)))
        elif e.dxftype() == "ELLIPSE":
            c, major = e.dxf.center, e.dxf.major_axis
            minor = e.minor_axis
            print("%s c=%s,%s major=%s,%s minor=%s,%s" % (head, num(c.x), num(c.y), num(major.x), num(major.y),
                                                       num(minor.x), num(minor.y)))
        else:
            print(head)
    for p in problems:
        print("AUDIT " + p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
