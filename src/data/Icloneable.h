#pragma once
// The shallow copy that every record a run changes offers. Texts and stat lists are held by
// shared pointers, so a copy shares them with its source; numbers are the copy's own.
template <class T>
class Icloneable {
public:
    virtual ~Icloneable() = default;
    virtual T clone() const = 0;   // a new record of the same type
};
