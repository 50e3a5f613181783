// The design options as the stitch objects read them: the tie-off distance list. The options
// record holds up to six signed distances in millimetres (factory values -0.5, 0.5, -0.5); the
// registry's copy of the record and the options dialog come with the application shell.
#pragma once

// Copies the usable distances into list (six floats): in order, while each one's magnitude lies
// within 0.05..20; none usable gives -0.5 alone. *inUse (optional) becomes 1, *count (optional)
// the number copied. 0, or -1 for a null list (the count stays 0).
int optGetTieOffList(int* inUse, float* list, int* count);
