<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The texts the building blocks show, with store addresses under a reserved domain. -->
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="213">
        <source>en</source>
        <translation>en</translation>
    </message>
    <message id="215">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="106">
        <source>DejaVu Sans</source>
        <translation>DejaVu Sans</translation>
    </message>
    <message id="107">
        <source>DejaVu Sans</source>
        <translation>DejaVu Sans</translation>
    </message>
    <message id="220">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="219">
        <source>9</source>
        <translation>9</translation>
    </message>
    <message id="190">
        <source>1</source>
        <translation>1</translation>
    </message>
    <message id="139">
        <source>Phone</source>
        <translation>Phone</translation>
    </message>
    <message id="140">
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message id="200">
        <source>https://store.invalid/first</source>
        <translation>https://store.invalid/first</translation>
    </message>
    <message id="201">
        <source>https://store.invalid/second</source>
        <translation>https://store.invalid/second</translation>
    </message>
    <message id="222">
        <source>Get the phone app and use your phone as a remote control for this PC.</source>
        <translation>Get the phone app and use your phone as a remote control for this PC.</translation>
    </message>
</context>
</TS>
