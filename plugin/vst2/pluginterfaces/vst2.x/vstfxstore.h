// The bank record of a VST2 state block, as far as the VST3 client uses it: when the VST3
// build stands in for the VST2 build it wraps its state in such a bank ("CcnK" ... "FBCh")
// and reads one back. All fields are big-endian 32-bit values on disk; the chunk follows
// the 160-byte header directly. This header is included inside a namespace, so it uses
// built-in types only.
#pragma once

struct fxBank
{
    int chunkMagic;     // 'CcnK'
    int byteSize;       // size of the record after this field
    int fxMagic;        // 'FBCh' for a bank stored as one opaque chunk
    int version;
    int fxID;           // the plug-in's unique ID
    int fxVersion;
    int numPrograms;
    char future[128];

    union
    {
        struct
        {
            int size;   // length of the chunk in bytes
            char chunk[8];
        } data;
    } content;
};
