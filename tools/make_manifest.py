#!/usr/bin/env python3
"""Writes the module's manifest: UTF-8 with a byte-order mark, CR LF line ends,
an empty assembly element and no dependent assembly."""
import sys

TEXT = ("<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n"
        "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>\r\n"
        "</assembly>")

data = b"\xef\xbb\xbf" + TEXT.encode("utf-8")
with open(sys.argv[1] if len(sys.argv) > 1 else "plugin/ui/Sheafcast.manifest", "wb") as f:
    f.write(data)
